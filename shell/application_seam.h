// The library's application object as the shell uses it: the owner of all
// the add-in's windows and message boxes, alive from the library's load to
// its unload.
//
// The widget layer provides the object (ui/application.h); forms_link.cpp
// connects these functions to it, and until the library links that layer
// the stand-in in forms_stub.cpp answers instead (see shell/CMakeLists.txt).
#ifndef TARNWICK_SHELL_APPLICATION_SEAM_H_
#define TARNWICK_SHELL_APPLICATION_SEAM_H_

#include "host/tool_intf.h"

namespace tarnwick {

// A step of the load: makes the application object.
void CreateApplicationObject();

// Makes `handle`, the host's main window, the application object's window,
// and so the owner of the add-in's windows.
void SetApplicationHandle(TWindowHandle handle);

// A step of the unload: destroys the application object and the windows it
// owns, while the library's code is still loaded.
void DestroyApplicationObject();

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_APPLICATION_SEAM_H_
