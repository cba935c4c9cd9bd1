// Stand-in for the forms and widget layers in the library's probe variant:
// it shows no window and owns none, and reports each call to the
// stand-ins' probe instead, so tests see the shell's calls in order.
// Showing nothing, it does not block.
#include <cstdio>

#include "shell/about_seam.h"
#include "shell/application_seam.h"
#include "shell/stub_probe.h"
#include "shell/windows.h"

namespace tarnwick {

int ShowAboutBox(const std::string& caption) {
  StubProbe("ShowAboutBox", caption.c_str());
  return 1;  // OK, as the box's only button answers
}

void CreateApplicationObject() { StubProbe("CreateApplication"); }

void SetApplicationHandle(TWindowHandle handle) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", handle);
  StubProbe("SetApplicationHandle", text);
}

void DestroyApplicationObject() { StubProbe("DestroyApplication"); }

void RunOpenUnitList() { StubProbe("OpenUnitList"); }

void RunDirectoryList() { StubProbe("ShowDirectoryList"); }

void RunGlobalFind(TTarnwickAddIn& /*expert*/) { StubProbe("RunGlobalFind"); }

void RunGlobalReplace(TTarnwickAddIn& /*expert*/) {
  StubProbe("RunGlobalReplace");
}

}  // namespace tarnwick
