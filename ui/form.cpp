#include "ui/form.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include "ui/screen.h"

namespace tarnwick {

QFont FormFont() {
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                    "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

TForm::TForm(QWidget* parent) : QDialog(parent) { setFont(FormFont()); }

void TForm::SetDialogBorder() {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  setFixedSize(size());
}

void TForm::SetSizeableWindow() {
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void TForm::SetFrameGeometry(const QRect& outer) {
  outer_ = outer;
  Place();
}

QSize TForm::FrameSize() const {
  return frameGeometry().size() - geometry().size();
}

void TForm::Place() {
  const QSize frame = FrameSize();
  placed_with_frame_ = frame;
  // Placed without a frame, the window may yet get one: place it again
  // then. Once placed with its frame, it stays where the user puts it.
  awaiting_frame_ = frame.isEmpty();
  if (outer_) {
    // move() places the frame's corner; resize() sizes the inside.
    resize(outer_->size() - frame);
    move(outer_->topLeft());
  } else if (position_ == TFormPosition::kScreenCenter) {
    CenterOnScreen(*this, frame);
  }
}

void TForm::setVisible(bool visible) {
  // Placed before Qt shows it: an explicit move also keeps QDialog from
  // centring it over its parent instead.
  if (visible && !isVisible() && position_ == TFormPosition::kScreenCenter) {
    Place();
  }
  QDialog::setVisible(visible);
}

bool TForm::event(QEvent* event) {
  const bool result = QDialog::event(event);
  // A window manager's frame is known only after the window is mapped and
  // reparented; the move that follows is the first moment to see it.
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
      if (awaiting_frame_ && isVisible() && FrameSize() != placed_with_frame_) {
        Place();
      }
      break;
    default:
      break;
  }
  return result;
}

void TForm::keyPressEvent(QKeyEvent* event) {
  // QDialog would close on Escape; the framework's forms only press their
  // cancel button then, and ours have none.
  if (event->matches(QKeySequence::Cancel)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace tarnwick
