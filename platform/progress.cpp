#include "platform/progress.h"

#include <utility>

namespace tarnwick {

namespace {
std::function<void()>& Pump() {
  static std::function<void()> pump;
  return pump;
}
}  // namespace

void ProcessMessages() {
  // A copy, so a handler that swaps the pump does not destroy the running one.
  std::function<void()> pump = Pump();
  if (pump) pump();
}

std::function<void()> SetMessagePump(std::function<void()> pump) {
  return std::exchange(Pump(), std::move(pump));
}

}  // namespace tarnwick
