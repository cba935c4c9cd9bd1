#include "shell/entry.h"

#include <utility>

#include "shell/addin.h"
#include "shell/application_seam.h"
#include "shell/host_ref.h"
#include "shell/menu.h"
#include "shell/notifier.h"
#include "shell/state.h"

namespace tarnwick {
namespace {

void SetUp(TIdeServices& services) {
  services.AddRef();
  IdeServices = &services;
  SetApplicationHandle(IdeServices->GetParentWindow());
  AddInExpert = new TTarnwickAddIn();
  AddInNotifier = new TProjectOpenNotifier();
  IdeServices->RegisterNotifier(AddInNotifier);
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
    TInterface::Free(std::exchange(TopMenuItem, nullptr));
  }
  if (AddInNotifier) {
    IdeServices->UnregisterNotifier(AddInNotifier);
    TInterface::Free(std::exchange(AddInNotifier, nullptr));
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
