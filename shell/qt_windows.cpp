#include "shell/qt_windows.h"

#include "forms/about.h"
#include "forms/dirlist.h"
#include "forms/ouunits.h"
#include "shell/state.h"
#include "ui/application.h"

namespace tarnwick {

void TQtWindows::CreateApplication() { ::tarnwick::CreateApplication(); }

void TQtWindows::SetApplicationHandle(TWindowHandle handle) {
  Application().SetOwnerWindow(handle);
}

// The dialogs go with the application object; the editor found last is let
// go with them, while the host that made it is still there.
void TQtWindows::DestroyApplication() {
  ::tarnwick::DestroyApplication();
  find_replace_.Forget();
}

int TQtWindows::ShowAboutBox(const std::string& caption) {
  return ::tarnwick::ShowAboutBox(caption);
}

void TQtWindows::OpenUnitList() { ::tarnwick::OpenUnitList(IdeServices.Get()); }

void TQtWindows::ShowDirectoryList() { ShowDirListForm(); }

void TQtWindows::RunGlobalFind() { find_replace_.RunGlobalFind(); }

void TQtWindows::RunGlobalReplace() { find_replace_.RunGlobalReplace(); }

}  // namespace tarnwick
