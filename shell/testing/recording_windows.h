// TRecordingWindows: the shell's windows stood in for, for the tests that
// watch the exact order of the shell's calls. It shows no window and owns
// none; each call goes to the test host's log as one line ("ShowAboutBox
// \"Registering...\""), and a failure the host was told to inject
// (TTestHost::FailWindowsCall) comes back out of the call. Showing nothing,
// it does not block.
//
// InProcessAddIn gives the test host the add-in linked into the test
// program, started with one of these: the host's Load and Unload run the
// start-up and shutdown steps as a dlopen and dlclose of the library would.
#ifndef TARNWICK_SHELL_TESTING_RECORDING_WINDOWS_H_
#define TARNWICK_SHELL_TESTING_RECORDING_WINDOWS_H_

#include <string>

#include "shell/testing/test_host.h"
#include "shell/windows.h"

namespace tarnwick::testing {

class TRecordingWindows : public TAddInWindows {
 public:
  void CreateApplication() override;
  void SetApplicationHandle(TWindowHandle handle) override;
  void DestroyApplication() override;
  int ShowAboutBox(const std::string& caption) override;
  void OpenUnitList() override;
  void ShowDirectoryList() override;
  void RunGlobalFind() override;
  void RunGlobalReplace() override;
};

// The add-in of this program with recording windows, for TTestHost::Load.
TInProcessAddIn InProcessAddIn();

}  // namespace tarnwick::testing

#endif  // TARNWICK_SHELL_TESTING_RECORDING_WINDOWS_H_
