#include "ui/form.h"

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

void TForm::setVisible(bool visible) {
  // Placed before Qt shows it: an explicit move also keeps QDialog from
  // centring it over its parent instead.
  if (visible && !isVisible() && position_ == TFormPosition::kScreenCenter) {
    CenterOnScreen(*this);
  }
  QDialog::setVisible(visible);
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
