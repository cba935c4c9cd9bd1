// For runs without a user (the screenshot mode): answers each modal window
// the way a user would, by pressing its OK button or its default button,
// from a zero-time timer that looks for the active modal window. So the
// add-in's "Registering..." and "Unregistering..." notices are shown and
// dismissed like any other, with nothing in the add-in to skip them.
// Lives on the stack of the run it serves; needs the QApplication.
#ifndef TARNWICK_IDE_NOTICE_ANSWERER_H_
#define TARNWICK_IDE_NOTICE_ANSWERER_H_

#include <QString>
#include <QStringList>
#include <QTimer>

namespace tarnwick {

class TNoticeAnswerer {
 public:
  TNoticeAnswerer();

  // The captions of the windows answered, in order.
  const QStringList& Answered() const { return answered_; }

 private:
  void Tick();

  QTimer timer_;
  QStringList answered_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_NOTICE_ANSWERER_H_
