// The library's start-up and shutdown: one ordered list of steps, the
// counterpart of the units' initialization and finalization.
//
// Load order: install the shared memory manager unless one is installed,
// take the windows injected, make the application object, create the parser's
// state, show the load notice ("Registering..."). Unload runs the list
// backwards: the unload notice ("Unregistering..."), the parser's state, the
// application object with its windows, the add-in's reference to the host's
// services, the injected windows, the memory manager the library installed.
//
// The library's constructor and destructor (library_init.cpp) run these,
// once each, on the thread that loads and unloads the library, with the
// real windows; the shell's tests run them in-process with recording ones.
// `windows` must outlive RunShutdownSteps. A failure in
// a step is a failure of the loading or unloading; nothing here catches it.
#ifndef TARNWICK_SHELL_STARTUP_H_
#define TARNWICK_SHELL_STARTUP_H_

namespace tarnwick {

class TAddInWindows;

void RunStartupSteps(TAddInWindows& windows);
void RunShutdownSteps();

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_STARTUP_H_
