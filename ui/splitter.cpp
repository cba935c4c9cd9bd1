/*
 * Implements the splitter drag. A left press finds the bar in its parent's layout tree, takes the
 * widgets just before and after it as the fill and the right-hand control, and records the press's
 * screen x and both widths; each move then fixes the control's width from the total distance
 * moved, and the release ends the drag.
 */
#include "ui/splitter.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <algorithm>

namespace tarnwick {

namespace {

// The box layout under `layout` that holds `widget` directly, with the
// widget's index in it; null when there is none.
QBoxLayout* FindBox(QLayout* layout, const QWidget* widget, int* index) {
  // A match counts only inside a box layout, where neighbours by index are meaningful; nested
  // layouts are searched depth first.
  if (layout == nullptr) return nullptr;
  auto* box = qobject_cast<QBoxLayout*>(layout);
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (box != nullptr && item->widget() == widget) {
      *index = i;
      return box;
    }
    if (QBoxLayout* found = FindBox(item->layout(), widget, index)) {
      return found;
    }
  }
  return nullptr;
}

QWidget* WidgetAt(QBoxLayout& box, int index) {
  // A splitter first or last in its box has no neighbour there, so null comes back and no drag
  // starts.
  if (index < 0 || index >= box.count()) return nullptr;
  return box.itemAt(index)->widget();
}

}  // namespace

TSplitter::TSplitter(QWidget* parent) : QWidget(parent) {
  setFixedWidth(kWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setCursor(Qt::SplitHCursor);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
  // Cleared first, so a press that starts no drag leaves later moves ignored.
  fill_ = nullptr;
  control_ = nullptr;
  if (event->button() != Qt::LeftButton || parentWidget() == nullptr) return;
  int index = -1;
  QBoxLayout* box = FindBox(parentWidget()->layout(), this, &index);
  if (box == nullptr) return;
  fill_ = WidgetAt(*box, index - 1);
  control_ = WidgetAt(*box, index + 1);
  if (fill_ == nullptr || control_ == nullptr) {
    fill_ = control_ = nullptr;
    return;
  }
  // Screen positions: the bar itself moves while it is dragged.
  start_x_ = event->globalPosition().toPoint().x();
  start_control_width_ = control_->width();
  start_fill_width_ = fill_->width();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (fill_ == nullptr || control_ == nullptr ||
      !event->buttons().testFlag(Qt::LeftButton)) {
    return;
  }
  const int dx = event->globalPosition().toPoint().x() - start_x_;
  // Moving right narrows the right-hand control.
  const int widest = start_control_width_ + start_fill_width_ - min_size_;
  const int width =
      std::max(min_size_, std::min(start_control_width_ - dx, widest));
  control_->setFixedWidth(width);
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) fill_ = control_ = nullptr;
}

}  // namespace tarnwick
