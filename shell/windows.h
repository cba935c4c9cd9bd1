// The work behind the menu commands whose windows come from later layers:
// the unit list window, the directory list dialog, and the find and replace
// commands. The expert's click handlers call these and catch what they
// throw, so a failure here reaches the host as an error report.
//
// The add-in library takes them from forms_link.cpp and find_replace.cpp
// (the real windows); its
// probe variant for tests from forms_stub.cpp, where each only reports
// itself to the stand-ins' probe (stub_probe.h).
#ifndef TARNWICK_SHELL_WINDOWS_H_
#define TARNWICK_SHELL_WINDOWS_H_

namespace tarnwick {

class TTarnwickAddIn;

// Creates the unit list window on first use, then reloads it for the host's
// current project.
void RunOpenUnitList();
// Creates the directory list dialog on first use, then shows it modally.
void RunDirectoryList();
// The "Global &Find" and "Global Find &Replace" commands; their dialogs and
// the editor found last live on the expert.
void RunGlobalFind(TTarnwickAddIn& expert);
void RunGlobalReplace(TTarnwickAddIn& expert);

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_WINDOWS_H_
