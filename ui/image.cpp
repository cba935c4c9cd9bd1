/*
 * Paints the held picture without smoothing, either at natural size from the top-left corner or
 * stretched over the whole widget. Each setter stores its value and schedules a repaint with
 * update().
 */
#include "ui/image.h"

#include <QPainter>
#include <utility>

namespace tarnwick {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  update();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  // A null picture paints nothing, leaving the widget's background.
  if (picture_.isNull()) return;
  QPainter painter(this);
  // No smoothing: stretched pixels repeat instead of blending.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (stretch_) {
    painter.drawImage(rect(), picture_);
  } else {
    painter.drawImage(QPoint(0, 0), picture_);
  }
}

}  // namespace tarnwick
