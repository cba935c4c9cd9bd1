// The screen as the framework's screen object reports it: the primary
// screen's whole area in pixels, not just its work area. Stateless helpers;
// they need a QGuiApplication.
#ifndef TARNWICK_UI_SCREEN_H_
#define TARNWICK_UI_SCREEN_H_

#include <QSize>

class QWidget;

namespace tarnwick {

// The primary screen's width and height.
QSize ScreenSize();

// Moves the top-level `window` so that its outer rectangle, the client
// area with `frame` (the frame's extra width and height) around it, is
// centred on the primary screen.
void CenterOnScreen(QWidget& window, QSize frame = QSize());

}  // namespace tarnwick

#endif  // TARNWICK_UI_SCREEN_H_
