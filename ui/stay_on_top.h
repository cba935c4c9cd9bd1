// Switching a top-level window between normal and stay-on-top, the
// framework's two form styles. Stateless helpers; the window keeps its
// place, size and visibility across the switch.
#ifndef TARNWICK_UI_STAY_ON_TOP_H_
#define TARNWICK_UI_STAY_ON_TOP_H_

class QWidget;

namespace tarnwick {

bool IsStayOnTop(const QWidget& window);
void SetStayOnTop(QWidget& window, bool on);

}  // namespace tarnwick

#endif  // TARNWICK_UI_STAY_ON_TOP_H_
