#include "platform/progress.h"

#include <utility>

namespace tarnwick {

namespace {
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
int steady_depth = 0;
uint64_t steady_epoch = 0;
}  // namespace

void ProcessMessages() {
  // A copy, so a handler that swaps the pump does not destroy the running one.
  std::function<void()> pump = Pump();
  if (!pump) return;
  ++steady_epoch;  // its handlers may change anything
  pump();
  ++steady_epoch;
}

TSteadyRun::TSteadyRun() {
  if (steady_depth++ == 0) ++steady_epoch;
}

TSteadyRun::~TSteadyRun() { --steady_depth; }

uint64_t SteadyEpoch() { return steady_depth > 0 ? steady_epoch : 0; }

std::function<void()> SetMessagePump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace tarnwick
