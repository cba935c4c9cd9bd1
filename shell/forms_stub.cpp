// Stand-in for the forms and widget layers while the library does not link
// them: it shows no window and owns none, and reports each call to the
// stand-ins' probe instead. Showing nothing, it does not block.
#include <cstdio>

#include "shell/about_seam.h"
#include "shell/application_seam.h"
#include "shell/stub_probe.h"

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

}  // namespace tarnwick
