/*
 * Paints TPanel's bevel rings and keeps its contents margins in step with them. Every setter
 * stores its value and calls UpdateMargins, which sets each margin to the border width plus one
 * bevel width per bevel that is not kNone, then schedules a repaint. paintEvent draws the outer
 * bevel from the widget's edge inward, skips the border, then draws the inner bevel, so the
 * painted rings end where the margins do.
 */
#include "ui/panel.h"

#include <QPainter>
#include <QPalette>

namespace tarnwick {

namespace {

// Draws `width` rings inward from `rect`'s edge: top and left in `top`,
// bottom and right in `bottom`; shrinks `rect` past them.
void Frame3D(QPainter& painter, QRect& rect, const QColor& top,
             const QColor& bottom, int width) {
  // Stops once the rect is empty, so a width beyond half the panel's size draws only the rings
  // that fit.
  for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, top);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), top);
    // Bottom and right are drawn after top and left, so the two corner pixels they share take the
    // bottom colour.
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottom);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottom);
    rect.adjust(1, 1, -1, -1);
  }
}

// A raised bevel is light at top and left and a lowered one swaps the colours; kNone draws nothing
// and leaves rect unshrunk, matching UpdateMargins counting no width for it.
void DrawBevel(QPainter& painter, QRect& rect, TPanel::TBevel bevel, int width,
               const QPalette& palette) {
  if (bevel == TPanel::kNone) return;
  const QColor light = palette.color(QPalette::Light);
  const QColor shadow = palette.color(QPalette::Dark);
  if (bevel == TPanel::kRaised) {
    Frame3D(painter, rect, light, shadow, width);
  } else {
    Frame3D(painter, rect, shadow, light, width);
  }
}

}  // namespace

TPanel::TPanel(QWidget* parent) : QWidget(parent) { UpdateMargins(); }

TPanel::TBevel TPanel::BevelFromName(const QString& name) {
  if (name == "bvLowered") return kLowered;
  if (name == "bvRaised") return kRaised;
  return kNone;
}

QString TPanel::BevelName(TBevel bevel) {
  switch (bevel) {
    case kLowered:
      return "bvLowered";
    case kRaised:
      return "bvRaised";
    case kNone:
      break;
  }
  return "bvNone";
}

void TPanel::SetBevelInner(TBevel bevel) {
  bevel_inner_ = bevel;
  UpdateMargins();
}

void TPanel::SetBevelOuter(TBevel bevel) {
  bevel_outer_ = bevel;
  UpdateMargins();
}

void TPanel::SetBevelWidth(int width) {
  bevel_width_ = width;
  UpdateMargins();
}

void TPanel::SetBorderWidth(int width) {
  border_width_ = width;
  UpdateMargins();
}

void TPanel::UpdateMargins() {
  const int bevels =
      (bevel_inner_ != kNone ? 1 : 0) + (bevel_outer_ != kNone ? 1 : 0);
  const int margin = border_width_ + bevels * bevel_width_;
  setContentsMargins(margin, margin, margin, margin);
  update();
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect rect = this->rect();
  DrawBevel(painter, rect, bevel_outer_, bevel_width_, palette());
  // The border is unpainted space; the inner bevel starts past it.
  rect.adjust(border_width_, border_width_, -border_width_, -border_width_);
  DrawBevel(painter, rect, bevel_inner_, bevel_width_, palette());
}

}  // namespace tarnwick
