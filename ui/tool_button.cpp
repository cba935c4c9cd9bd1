/*
 * Paints a tool button or a separator from state kept partly in the button (style, image index,
 * mouse-over) and partly in its parent TToolBar (Flat and the image lists). That split is why
 * style and size changes ask the bar to rearrange. Clicks run OnClick through Guarded. Separators
 * are left out of hit testing, so they never click, never show a hint and never look hot.
 */
#include "ui/tool_button.h"

#include <QPainter>

#include "ui/guarded.h"
#include "ui/tool_bar.h"

namespace tarnwick {

TToolButton::TToolButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);  // tool buttons never take the focus
  setAttribute(Qt::WA_Hover);
  resize(23, 22);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!OnClick) return;
    // A copy: the handler may replace itself while it runs.
    std::function<void()> handler = OnClick;
    Guarded(handler);
  });
}

TToolBar* TToolButton::Bar() const {
  return qobject_cast<TToolBar*>(parentWidget());
}

void TToolButton::SetImageIndex(int index) {
  image_index_ = index;
  update();
}

void TToolButton::SetStyle(TStyle style) {
  style_ = style;
  if (TToolBar* bar = Bar()) bar->ArrangeButtons();
  update();
}

QString TToolButton::StyleName() const {
  return style_ == kSeparator ? "tbsSeparator" : "tbsButton";
}

void TToolButton::SetStyleName(const QString& name) {
  SetStyle(name == "tbsSeparator" ? kSeparator : kButton);
}

void TToolButton::SetHint(const QString& hint) {
  hint_ = hint;
  UpdateToolTip();
}

void TToolButton::SetShowHint(bool show) {
  show_hint_ = show;
  UpdateToolTip();
}

void TToolButton::UpdateToolTip() {
  setToolTip(show_hint_ && style_ == kButton ? hint_ : QString());
}

bool TToolButton::Hot() const {
  // Disabled buttons never look hot, so they keep the normal picture, and on a flat bar they show
  // no frame under the mouse.
  return style_ == kButton && isEnabled() && mouse_over_;
}

bool TToolButton::hitButton(const QPoint& pos) const {
  // Rejecting hits on separators means clicks on them never emit clicked, so OnClick does not run.
  return style_ == kButton && QAbstractButton::hitButton(pos);
}

void TToolButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  mouse_over_ = true;
  update();
}

void TToolButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  mouse_over_ = false;
  update();
}

void TToolButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  // A width change moves the buttons after this one.
  if (TToolBar* bar = Bar(); bar && bar->isVisible()) bar->ArrangeButtons();
}

void TToolButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const QRect r = rect();
  const TToolBar* bar = Bar();
  const bool flat = bar != nullptr && bar->Flat();
  if (style_ == kSeparator) {
    // A flat bar draws its separators as an etched line.
    if (flat) {
      // On an 8-wide separator, x = 8 / 2 - 1 = 3, so the shadow at x 3 and the light at x 4
      // straddle the centre.
      const int x = r.width() / 2 - 1;
      painter.fillRect(x, 0, 1, r.height(), shadow);
      painter.fillRect(x + 1, 0, 1, r.height(), light);
    }
    return;
  }
  const bool down = isDown() || isChecked();
  // On a flat bar a button shows a raised frame only while hot. A pressed or checked button shows
  // the sunken frame, with shadow and light swapped.
  if (down || !flat || Hot()) {
    const QColor top_left = down ? shadow : light;
    const QColor bottom_right = down ? light : shadow;
    painter.fillRect(0, 0, r.width(), 1, top_left);
    painter.fillRect(0, 0, 1, r.height(), top_left);
    painter.fillRect(0, r.height() - 1, r.width(), 1, bottom_right);
    painter.fillRect(r.width() - 1, 0, 1, r.height(), bottom_right);
  }
  if (bar == nullptr) return;
  const TImageList* list =
      Hot() && bar->HotImages() != nullptr ? bar->HotImages() : bar->Images();
  if (list == nullptr) return;
  const QImage image = list->Image(image_index_);
  if (image.isNull()) return;
  // A 16x16 picture on the default 23x22 button lands at (3, 3), or at (4, 4) while the button is
  // down.
  QPoint at((r.width() - image.width()) / 2, (r.height() - image.height()) / 2);
  if (down) at += QPoint(1, 1);  // a pressed button's face sinks
  if (!isEnabled()) painter.setOpacity(0.4);
  painter.drawImage(at, image);
}

}  // namespace tarnwick
