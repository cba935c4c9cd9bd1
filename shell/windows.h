// TAddInWindows: everything of the add-in that shows a window, as the rest
// of the add-in reaches it: the application object that owns the windows,
// the About box, the unit list window, the directory list dialog and the
// find and replace commands.
//
// One object is injected at start-up (RunStartupSteps) and reached through
// AddInWindows (shell/state.h) until the unload's last step. The library
// injects its real windows (TQtWindows, qt_windows.h); the shell's tests
// inject TRecordingWindows (shell/testing/), which shows nothing and records
// each call in the test host's log, so the order of the shell's calls can
// be checked. The click handlers call these and catch what they throw, so a
// failure here reaches the host as an error report.
#ifndef TARNWICK_SHELL_WINDOWS_H_
#define TARNWICK_SHELL_WINDOWS_H_

#include <string>

#include "host/tool_intf.h"

namespace tarnwick {

class TAddInWindows {
 public:
  virtual ~TAddInWindows() = default;

  // A step of the load: makes the application object.
  virtual void CreateApplication() = 0;
  // Makes `handle`, the host's main window, the application object's
  // window, and so the owner of the add-in's windows.
  virtual void SetApplicationHandle(TWindowHandle handle) = 0;
  // A step of the unload: destroys the application object and the windows
  // it owns, while the library's code is still loaded.
  virtual void DestroyApplication() = 0;

  // Creates an About box owned by the application object, sets its caption
  // unless `caption` is empty (which keeps "About"), shows it modally and
  // destroys it. Returns the modal result, which the shell does not use.
  virtual int ShowAboutBox(const std::string& caption) = 0;
  // Creates the unit list window on first use, then reloads it for the
  // host's current project.
  virtual void OpenUnitList() = 0;
  // Creates the directory list dialog on first use, then shows it modally.
  virtual void ShowDirectoryList() = 0;
  // The "Global &Find" and "Global Find &Replace" commands.
  virtual void RunGlobalFind() = 0;
  virtual void RunGlobalReplace() = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_WINDOWS_H_
