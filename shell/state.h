// The add-in's process-wide state, used on the IDE's one UI thread. Each is
// empty until the start-up or the entry point sets it.
//
// - AddInWindows: the windows injected at start-up (RunStartupSteps), until
//   the unload's last step.
// - IdeServices: the host's services object. The first entry call with one
//   keeps a reference of the add-in's own, let go when the library unloads
//   (ReleaseIdeServices).
// - AddInExpert: the expert object. Its one reference belongs to the host
//   from registration on; the pointer clears itself when the object dies.
// - AddInNotifier: the notifier object, with the add-in's own reference,
//   let go by TerminateExpert after UnregisterNotifier.
// - TopMenuItem: the "D&EZAVEDO" item, with the reference InsertMenuItem
//   returned, let go by TerminateExpert after RemoveMenuItem.
#ifndef TARNWICK_SHELL_STATE_H_
#define TARNWICK_SHELL_STATE_H_

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick {

class TAddInWindows;
class TTarnwickAddIn;
class TProjectOpenNotifier;

extern TAddInWindows* AddInWindows;
extern THostRef<TIdeServices> IdeServices;
extern TTarnwickAddIn* AddInExpert;
extern THostRef<TProjectOpenNotifier> AddInNotifier;
extern THostRef<TIdeMenuItem> TopMenuItem;

// Drops the add-in's reference to IdeServices; a step of the unload.
void ReleaseIdeServices();

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_STATE_H_
