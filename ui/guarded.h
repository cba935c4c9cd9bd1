// Runs an event handler of the add-in's windows so that an error escaping
// it ends in the standard error box, as the framework does for its event
// handlers, and never unwinds through Qt. The window stays as the handler
// left it. Needs the application object.
#ifndef TARNWICK_UI_GUARDED_H_
#define TARNWICK_UI_GUARDED_H_

#include <exception>
#include <utility>

#include "ui/application.h"

namespace tarnwick {

template <class F>
void Guarded(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception& error) {
    Application().ShowException(error);
  }
}

}  // namespace tarnwick

#endif  // TARNWICK_UI_GUARDED_H_
