// The shell's seams connected to the forms and widget layers: the real
// windows and the application object. ShowAboutBox is the forms layer's own.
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

// The find and replace commands and their dialogs are not built yet: the
// menu items are there and do nothing.
void RunGlobalFind(TTarnwickAddIn& /*expert*/) {}
void RunGlobalReplace(TTarnwickAddIn& /*expert*/) {}

}  // namespace tarnwick
