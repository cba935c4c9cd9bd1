// The shell's seams connected to the forms and widget layers: the real
// About box and application object. ShowAboutBox is the forms layer's own.
#include "forms/about.h"
#include "shell/about_seam.h"
#include "shell/application_seam.h"
#include "ui/application.h"

namespace tarnwick {

void CreateApplicationObject() { CreateApplication(); }

void SetApplicationHandle(TWindowHandle handle) {
  Application().SetOwnerWindow(handle);
}

void DestroyApplicationObject() { DestroyApplication(); }

}  // namespace tarnwick
