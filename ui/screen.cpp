#include "ui/screen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tarnwick {

namespace {
QRect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect();
}
}  // namespace

QSize ScreenSize() { return ScreenRect().size(); }

void CenterOnScreen(QWidget& window) {
  const QRect screen = ScreenRect();
  window.move(screen.x() + (screen.width() - window.width()) / 2,
              screen.y() + (screen.height() - window.height()) / 2);
}

}  // namespace tarnwick
