// The library's constructor and destructor, which run the start-up steps
// with the real windows.
//
// The build links this object last, after every static library, so that
// its entry in the library's initializer array comes after theirs: the
// steps then find the static objects of everything they use constructed,
// as a unit's initialization finds the units it uses initialized. At
// unload the destructor runs before any static object is destroyed.
#include "shell/qt_windows.h"
#include "shell/startup.h"

namespace {

// Made in the constructor and gone in the destructor, so that it lives
// exactly as long as the steps that use it.
tarnwick::TQtWindows* windows = nullptr;

__attribute__((constructor)) void StartUp() {
  windows = new tarnwick::TQtWindows();
  tarnwick::RunStartupSteps(*windows);
}

__attribute__((destructor)) void ShutDown() {
  tarnwick::RunShutdownSteps();
  delete windows;
  windows = nullptr;
}

}  // namespace
