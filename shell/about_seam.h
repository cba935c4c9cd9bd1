// The About box as the shell uses it: the "&About..." command and the notices
// shown while the library loads and unloads.
//
// The forms layer provides the box (forms/about.h declares this same
// function); until the library links that layer, the stand-in in
// forms_stub.cpp answers instead (see shell/CMakeLists.txt).
#ifndef TARNWICK_SHELL_ABOUT_SEAM_H_
#define TARNWICK_SHELL_ABOUT_SEAM_H_

#include <string>

namespace tarnwick {

// Creates an About box owned by the application object, sets its caption
// unless `caption` is empty (which keeps "About"), shows it modally and
// destroys it. Returns the modal result, which the shell does not use.
int ShowAboutBox(const std::string& caption);

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_ABOUT_SEAM_H_
