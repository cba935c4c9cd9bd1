/*
 * Reads the primary screen's full geometry, an empty rect when there is none, and centres windows
 * on it by their size plus frame.
 */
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

void CenterOnScreen(QWidget& window, QSize frame) {
  const QRect screen = ScreenRect();
  const QSize outer = window.size() + frame;
  // A 400x300 outer size on a 1920x1080 screen at 0,0 moves the window to 760,390.
  window.move(screen.x() + (screen.width() - outer.width()) / 2,
              screen.y() + (screen.height() - outer.height()) / 2);
}

}  // namespace tarnwick
