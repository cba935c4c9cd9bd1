// The add-in's entry point and its termination procedure: the host's way in
// and out. The host calls INITEXPERT0017 after loading the library, and the
// termination procedure once before unloading it. Both run on the IDE's UI
// thread and guard nothing: a failure inside them reaches the host.
#ifndef TARNWICK_SHELL_ENTRY_H_
#define TARNWICK_SHELL_ENTRY_H_

#include "host/tool_intf.h"

// The library's one exported symbol.
//
// The first call that brings a services object keeps it and sets up: the
// application object's owner window, the expert and the notifier, the
// notifier's registration, and the menu. A call with none sets nothing up,
// so a later call with one still does. Every call hands back TerminateExpert
// and passes the expert to `register_proc`, returning its flag; before the
// set-up has run there is no expert, and `register_proc` receives null.
extern "C" __attribute__((visibility("default"))) bool INITEXPERT0017(
    tarnwick::TIdeServices* services,
    tarnwick::TExpertRegisterProc register_proc,
    tarnwick::TExpertTerminateProc* terminate);

namespace tarnwick {

// Takes the menu out and unregisters the notifier, releasing the add-in's
// references to both; the expert stays with the host. Does only what the
// set-up did, so it is harmless when the set-up never ran, and a second call
// does nothing.
void TerminateExpert();

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_ENTRY_H_
