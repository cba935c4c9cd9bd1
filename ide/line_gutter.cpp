#include "ide/line_gutter.h"

#include <QPaintEvent>

#include "ide/source_editor.h"

namespace tarnwick {

TLineGutter::TLineGutter(TSourceEditor& editor)
    : QWidget(&editor), editor_(editor) {
  setObjectName("LineGutter");
}

int TLineGutter::WidthNeeded() const {
  // At least three digits, so that the text does not jump while a short
  // file grows.
  int digits = 1;
  for (int n = std::max(1, editor_.blockCount()); n >= 10; n /= 10) ++digits;
  digits = std::max(digits, 3);
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TLineGutter::paintEvent(QPaintEvent* event) {
  editor_.PaintGutter(*this, event->rect());
}

}  // namespace tarnwick
