// The add-in's menu: "D&EZAVEDO" in the host's menu bar, with its six
// items, each inserted enabled and visible with no hint, shortcut, help
// context or group. The entry point installs it once; TerminateExpert takes
// it out again through TopMenuItem, which removes the six items with it.
#ifndef TARNWICK_SHELL_MENU_H_
#define TARNWICK_SHELL_MENU_H_

#include "host/tool_intf.h"

namespace tarnwick {

class TTarnwickAddIn;

// Inserts "D&EZAVEDO" at index 9 of `menu_bar` and stores it, with the
// reference the host returned, in TopMenuItem before it inserts the six
// items under it, so that TerminateExpert can take out whatever got in. The
// items' click handlers are bound to `expert`. The references to the six
// items are dropped.
void InstallAddInMenu(TIdeMenuItem& menu_bar, TTarnwickAddIn& expert);

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_MENU_H_
