// The shell's seams connected to the forms and widget layers: the real
// windows and the application object. ShowAboutBox is the forms layer's own;
// the find and replace commands are in find_replace.cpp.
#include "forms/about.h"
#include "forms/dirlist.h"
#include "forms/ouunits.h"
#include "shell/about_seam.h"
#include "shell/application_seam.h"
#include "shell/state.h"
#include "shell/windows.h"
#include "ui/application.h"

namespace tarnwick {

void CreateApplicationObject() { CreateApplication(); }

void SetApplicationHandle(TWindowHandle handle) {
  Application().SetOwnerWindow(handle);
}

void DestroyApplicationObject() { DestroyApplication(); }

void RunOpenUnitList() { OpenUnitList(IdeServices); }

void RunDirectoryList() { ShowDirListForm(); }

}  // namespace tarnwick
