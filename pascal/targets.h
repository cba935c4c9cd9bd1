// The targets exact mode can read sources for, and each one's predefined
// conditional symbols and dialect:
//
//   fpc               the installed Free Pascal compiler, for its own
//                     target or the one -T and -P choose: its symbols are
//                     asked of it ("fpc -va" prints them, pascal/
//                     fpc_probe.h) and cached per target.
//   fpc-linux-x86_64  a built-in copy of Free Pascal 3.2.2's set for Linux
//                     on x86_64 (pascal/builtin_targets.h, with built-in
//                     sets for other systems), used by default when no fpc
//                     is installed.
//   delphi-win32      Delphi 3 for 32-bit Windows: VER100, WIN32, CPU386,
//                     MSWINDOWS, CONSOLE left out (it is a linker choice).
//
// A TTarget is a plain value owned by the caller.
#ifndef TARNWICK_PASCAL_TARGETS_H_
#define TARNWICK_PASCAL_TARGETS_H_

#include <set>
#include <string>
#include <string_view>

#include "pascal/defines.h"
#include "pascal/preprocessor.h"

namespace tarnwick {

struct TTarget {
  std::string name;
  TDefines defines;
  TDialect dialect;
  // The system and processor, as fpc names them ("linux", "x86_64"; fpc
  // -iTO, -iTP), and the values of fpc's $FPCVERSION, $FPCFULLVERSION,
  // $FPCDATE, $FPCSUBARCH and $FPCABI. Delphi's are "win32" and "i386".
  std::string os, cpu;
  std::string version, full_version, date, subarch, abi;
  // The host folder of the compiler proper, where fpc looks for its ../etc
  // (fpc.cfg); "" when unknown.
  std::string compiler_folder;
  // The symbols of `defines` that fpc defines only after reading its
  // options (ENDIAN_LITTLE, FPC_VERSION, FPC_LINK_STATIC...): fpc.cfg's
  // #IFDEF does not see them, and -u does not take them away.
  std::set<std::string> late_symbols;

  bool IsFreePascal() const { return dialect.free_pascal; }
};

// The target options -T and -P; "" for the compiler's own.
struct TTargetChoice {
  std::string os;
  std::string cpu;
  bool operator==(const TTargetChoice&) const = default;
};

// Fills `target` for `name` ("" is the default: fpc when it is on PATH and
// answers, otherwise fpc-linux-x86_64). False, with `*error` set, for an
// unknown name or an fpc that cannot be asked.
bool MakeTarget(std::string_view name, TTarget* target, std::string* error);

// The same for the system and processor `choice` names; Delphi's target
// has no choice and ignores it. When fpc cannot answer for the choice, or
// only a close built-in set exists for it, the built-in set stands in and
// `*warning` says so.
bool MakeTarget(std::string_view name, const TTargetChoice& choice,
                TTarget* target, std::string* error, std::string* warning);

// Applies the "Macro defined: X", "Macro undefined: X" and "Macro X set to
// V" lines of fpc's verbose output to `defines`; other lines are ignored.
void ApplyFpcMacroLines(std::string_view output, TDefines* defines);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_TARGETS_H_
