#include "ui/stay_on_top.h"

#include <QWidget>

namespace tarnwick {

bool IsStayOnTop(const QWidget& window) {
  return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetStayOnTop(QWidget& window, bool on) {
  if (IsStayOnTop(window) == on) return;
  // Changing the window flags re-creates the native window and hides it.
  const bool visible = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
  if (visible) window.show();
}

}  // namespace tarnwick
