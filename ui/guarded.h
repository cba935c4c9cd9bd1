// Runs an event handler of the add-in's windows so that an error escaping
// it ends in the standard error box, as the framework does for its event
// handlers, and never unwinds through Qt. The window stays as the handler
// left it. Needs the application object.
#ifndef TARNWICK_UI_GUARDED_H_
#define TARNWICK_UI_GUARDED_H_

#include <exception>
#include <stdexcept>
#include <utility>

#include "ui/application.h"

namespace tarnwick {

// The error box's text for a failure that carries no message.
inline constexpr char kUnknownExceptionText[] = "Unknown exception";

template <class F>
void Guarded(F&& handler) {
  try {
    std::forward<F>(handler)();
  } catch (const std::exception& error) {
    Application().ShowException(error);
  } catch (...) {
    // Not every failure derives from std::exception (a host may throw its
    // own types); none may unwind through Qt.
    Application().ShowException(std::runtime_error(kUnknownExceptionText));
  }
}

}  // namespace tarnwick

#endif  // TARNWICK_UI_GUARDED_H_
