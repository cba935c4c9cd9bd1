// The add-in's process-wide state. Each is null until the entry point sets
// it, and everything here is used on the IDE's one UI thread.
//
// - IdeServices: the host's services object. The first entry call with one
//   stores it with a reference of the add-in's own, released when the
//   library unloads (ReleaseIdeServices).
// - AddInExpert: the expert object. Its one reference belongs to the host
//   from registration on; the pointer clears itself when the object dies.
// - AddInNotifier: the notifier object, with the add-in's own reference,
//   released by TerminateExpert after UnregisterNotifier.
// - TopMenuItem: the "D&EZAVEDO" item, with the reference InsertMenuItem
//   returned, released by TerminateExpert after RemoveMenuItem.
#ifndef TARNWICK_SHELL_STATE_H_
#define TARNWICK_SHELL_STATE_H_

#include "host/tool_intf.h"

namespace tarnwick {

class TTarnwickAddIn;
class TProjectOpenNotifier;

extern TIdeServices* IdeServices;
extern TTarnwickAddIn* AddInExpert;
extern TProjectOpenNotifier* AddInNotifier;
extern TIdeMenuItem* TopMenuItem;

// Drops the add-in's reference to IdeServices; a step of the unload.
void ReleaseIdeServices();

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_STATE_H_
