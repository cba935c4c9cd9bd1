// A timer as the framework has it: enabled from its creation with a period
// of 1000 ms (the framework's defaults), running OnTimer each period while
// enabled. Switching it on starts a whole new period.
//
// A non-visual component: a QObject owned by its form, living as long as
// the form. OnTimer runs guarded: an exception escaping it ends in the
// standard error box (the application object must exist while it runs).
// Its ticks come from the event loop, so they also arrive while a long
// operation lets pending messages run.
#ifndef TARNWICK_UI_TIMER_H_
#define TARNWICK_UI_TIMER_H_

#include <QObject>
#include <QTimer>
#include <functional>

namespace tarnwick {

class TTimer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDefaultInterval = 1000;

  explicit TTimer(QObject* parent = nullptr);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  // A period of 0 stops the ticks while keeping Enabled, as the
  // framework's timer does.
  void SetInterval(int milliseconds);

  std::function<void()> OnTimer;

 private:
  void Update();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = kDefaultInterval;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_TIMER_H_
