// The targets exact mode can read sources for, and each one's predefined
// conditional symbols and dialect:
//
//   fpc               the installed Free Pascal compiler's own target: its
//                     symbols are asked of it ("fpc -va" prints them) and
//                     cached, keyed by the stamps of the compiler and its
//                     configuration file, in $XDG_CACHE_HOME/tarnwick.
//   fpc-linux-x86_64  a built-in copy of Free Pascal 3.2.2's set for Linux
//                     on x86_64, used by default when no fpc is installed.
//   delphi-win32      Delphi 3 for 32-bit Windows: VER100, WIN32, CPU386,
//                     MSWINDOWS, CONSOLE left out (it is a linker choice).
#ifndef TARNWICK_PASCAL_TARGETS_H_
#define TARNWICK_PASCAL_TARGETS_H_

#include <string>
#include <string_view>

#include "pascal/defines.h"
#include "pascal/preprocessor.h"

namespace tarnwick {

struct TTarget {
  std::string name;
  TDefines defines;
  TDialect dialect;
};

// Fills `target` for `name` ("" is the default: fpc when it is on PATH and
// answers, otherwise fpc-linux-x86_64). False, with `*error` set, for an
// unknown name or an fpc that cannot be asked.
bool MakeTarget(std::string_view name, TTarget* target, std::string* error);

// Applies the "Macro defined: X", "Macro undefined: X" and "Macro X set to
// V" lines of fpc's verbose output to `defines`; other lines are ignored.
void ApplyFpcMacroLines(std::string_view output, TDefines* defines);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_TARGETS_H_
