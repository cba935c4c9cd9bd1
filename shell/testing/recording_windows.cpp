/*
 * Records each window call the shell makes into the live test host's log instead of showing
 * anything. Every method reports through Call, which passes the call on to TTestHost::WindowsCall
 * and so may throw a failure the test injected. InProcessAddIn packs the start-up with the one
 * static recording object, the shutdown steps and the entry point, so the test host can run the
 * add-in linked into the test program.
 */
#include "shell/testing/recording_windows.h"

#include <cstdio>

#include "shell/entry.h"
#include "shell/startup.h"

namespace tarnwick::testing {
namespace {

// `argument` is null for a call that takes none.
void Call(const char* call, const char* argument = nullptr) {
  // With no test host alive the call is dropped; otherwise WindowsCall logs it and may rethrow an
  // injected failure, which then leaves the overriding method.
  if (TTestHost* host = TTestHost::Current()) host->WindowsCall(call, argument);
}

TRecordingWindows recording_windows;

}  // namespace

void TRecordingWindows::CreateApplication() { Call("CreateApplication"); }

void TRecordingWindows::SetApplicationHandle(TWindowHandle handle) {
  char text[32];
  // The handle is logged as its %p pointer text; snprintf truncates to the buffer rather than
  // writing past it.
  std::snprintf(text, sizeof text, "%p", handle);
  Call("SetApplicationHandle", text);
}

void TRecordingWindows::DestroyApplication() { Call("DestroyApplication"); }

int TRecordingWindows::ShowAboutBox(const std::string& caption) {
  Call("ShowAboutBox", caption.c_str());
  return 1;  // OK, as the box's only button answers
}

void TRecordingWindows::OpenUnitList() { Call("OpenUnitList"); }

void TRecordingWindows::ShowDirectoryList() { Call("ShowDirectoryList"); }

void TRecordingWindows::RunGlobalFind() { Call("RunGlobalFind"); }

void TRecordingWindows::RunGlobalReplace() { Call("RunGlobalReplace"); }

TInProcessAddIn InProcessAddIn() {
  // The start lambda passes the static recording_windows object to RunStartupSteps; stop and entry
  // are the shell's own shutdown steps and entry point.
  return TInProcessAddIn{[] { RunStartupSteps(recording_windows); },
                         RunShutdownSteps, INITEXPERT0017};
}

}  // namespace tarnwick::testing
