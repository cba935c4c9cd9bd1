#include "shell/entry.h"

#include "host/host_ref.h"
#include "shell/addin.h"
#include "shell/menu.h"
#include "shell/notifier.h"
#include "shell/state.h"
#include "shell/windows.h"

namespace tarnwick {
namespace {

void SetUp(TIdeServices& services) {
  IdeServices = THostRef<TIdeServices>::Share(&services);
  AddInWindows->SetApplicationHandle(IdeServices->GetParentWindow());
  AddInExpert = new TTarnwickAddIn();
  AddInNotifier = THostRef<TProjectOpenNotifier>(new TProjectOpenNotifier());
  IdeServices->RegisterNotifier(AddInNotifier.Get());
  // A host without a main menu (or its items) gets no menu; the expert is
  // still registered.
  THostRef<TIdeMainMenu> main_menu(IdeServices->GetIdeMainMenu());
  if (!main_menu.Get()) return;
  THostRef<TIdeMenuItem> menu_bar(main_menu->GetMainMenuItems());
  if (!menu_bar.Get()) return;
  InstallAddInMenu(*menu_bar, *AddInExpert);
}

}  // namespace

void TerminateExpert() {
  if (TopMenuItem) {
    TopMenuItem->RemoveMenuItem();
    TopMenuItem.Reset();
  }
  if (AddInNotifier) {
    IdeServices->UnregisterNotifier(AddInNotifier.Get());
    AddInNotifier.Reset();
  }
}

}  // namespace tarnwick

extern "C" bool INITEXPERT0017(tarnwick::TIdeServices* services,
                               tarnwick::TExpertRegisterProc register_proc,
                               tarnwick::TExpertTerminateProc* terminate) {
  using namespace tarnwick;
  if (!IdeServices && services) SetUp(*services);
  // A host that passes no place or no procedure gets nothing there.
  if (terminate) *terminate = TerminateExpert;
  return register_proc ? register_proc(AddInExpert) : false;
}
