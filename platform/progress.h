// Hooks through which long operations stay responsive and show progress
// without knowing the window system: a message pump and a status bar.
#ifndef TARNWICK_PLATFORM_PROGRESS_H_
#define TARNWICK_PLATFORM_PROGRESS_H_

#include <cstdint>
#include <functional>
#include <string>

namespace tarnwick {

// A status bar with numbered panels, as the caller's window has it. The
// caller owns it; it must outlive the operation it is passed to.
class TStatusBar {
 public:
  virtual ~TStatusBar() = default;
  virtual void SetPanelText(int index, const std::string& text) = 0;
};

// Processes the pending window messages once (the framework's
// process-messages call). Handlers may run inside it and re-enter the
// caller. Does nothing until a pump is installed.
void ProcessMessages();

// Installs `pump` as the process's message pump and returns the previous
// one; an empty function uninstalls it.
std::function<void()> SetMessagePump(std::function<void()> pump);

// A stretch of work (a unit walk, a search) during which only the message
// pump's handlers and our own SetCurrentDir may change the current
// directory or the folders looked into: those may be read once and trusted
// until the pump runs. Scopes nest, and live on the stack of the one thread
// that pumps messages; a helper thread working for the run may ask for
// SteadyEpoch meanwhile.
class TSteadyRun {
 public:
  TSteadyRun();
  ~TSteadyRun();
  TSteadyRun(const TSteadyRun&) = delete;
  TSteadyRun& operator=(const TSteadyRun&) = delete;
};

// 0 outside every steady run. Inside one, a number that changes when the
// outermost run starts and whenever an installed pump runs: what was read
// under one value still holds while the value is the same.
uint64_t SteadyEpoch();

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_PROGRESS_H_
