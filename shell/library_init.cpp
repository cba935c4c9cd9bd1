// The library's constructor and destructor, which run the start-up steps.
//
// The build links this object last, after every static library, so that
// its entry in the library's initializer array comes after theirs: the
// steps then find the static objects of everything they use constructed,
// as a unit's initialization finds the units it uses initialized. At
// unload the destructor runs before any static object is destroyed.
#include "shell/startup.h"

namespace {

__attribute__((constructor)) void StartUp() { tarnwick::RunStartupSteps(); }

__attribute__((destructor)) void ShutDown() { tarnwick::RunShutdownSteps(); }

}  // namespace
