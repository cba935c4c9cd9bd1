/*
 * Holds the storage for the process-wide add-in state declared in state.h; ReleaseIdeServices
 * empties the host services reference.
 */
#include "shell/state.h"

#include "shell/notifier.h"

namespace tarnwick {

TAddInWindows* AddInWindows = nullptr;
THostRef<TIdeServices> IdeServices;
TTarnwickAddIn* AddInExpert = nullptr;
THostRef<TProjectOpenNotifier> AddInNotifier;
THostRef<TIdeMenuItem> TopMenuItem;

void ReleaseIdeServices() { IdeServices.Reset(); }

}  // namespace tarnwick
