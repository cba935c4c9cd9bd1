/*
 * Update derives the QTimer's running state from enabled_ and interval_. Each setter stores its
 * value and calls Update only on a change, so setting the same value again never restarts the
 * current period.
 */
#include "ui/timer.h"

#include "ui/guarded.h"

namespace tarnwick {

TTimer::TTimer(QObject* parent) : QObject(parent) {
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!OnTimer) return;
    // A copy: the handler may replace itself while it runs.
    std::function<void()> handler = OnTimer;
    Guarded(handler);
  });
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(int milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Update();
}

void TTimer::Update() {
  if (enabled_ && interval_ > 0) {
    timer_.start(interval_);
  } else {
    timer_.stop();
  }
}

}  // namespace tarnwick
