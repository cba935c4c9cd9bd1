#include "platform/progress.h"

#include <atomic>
#include <utility>

namespace tarnwick {

namespace {
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
// Atomic: a helper thread of a steady run (one reading units ahead of a
// walk) asks for the epoch while the run's own thread opens and closes
// nested runs. Only that thread changes them.
std::atomic<int> steady_depth{0};
std::atomic<uint64_t> steady_epoch{0};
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

uint64_t SteadyEpoch() {
  return steady_depth.load(std::memory_order_relaxed) > 0
             ? steady_epoch.load(std::memory_order_relaxed)
             : 0;
}

std::function<void()> SetMessagePump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace tarnwick
