// Test helper: a small Free Pascal source tree and its compiled units,
// shaped like the real ones (rtl/Makefile.fpc naming each system's
// folder, rtl/linux/Makefile.fpc with explicit rules and make's pattern
// rule, rtl/win64/Makefile.fpc with a build unit, fpmkunit's constants and
// a package's fpmake.pp), each unit holding declarations that show how it
// was read:
//
//   System (rtl/linux/system.pp)  TObject (in rtl/inc/objpash.inc under
//                                 FPC_HAS_FEATURE_CLASSES), TCpuDefined
//                                 (only with -dx86_64), TSystemRule (only
//                                 with its rule's -dSYSTEM_RULE)
//   SysUtils (rtl/unix/sysutils.pp)  IntToStr, in rtl/objpas/sysutils/
//                                 sysstrh.inc (found through its rule's -Fi)
//   BaseUnix (rtl/unix/baseunix.pp: make's pattern rule)  FpGetPid
//   Contnrs (packages/fcl-base/src/contnrs.pp)  TFPList, TFclOption (only
//                                 with the package's -dFCL_OPTION)
//   UnixOnly (packages/fcl-base/src/unix/unixonly.pp)
// A declaration TProjectOnly in each stands under {$IFDEF PROJECT_ONLY},
// which a project may define but the runtime was not built with.
//
// The compiled units lie under units/x86_64-linux/rtl and .../fcl-base,
// as fpc installs them, beside a units/x86_64-linux/mylib/contnrs.ppu
// that names no package.
//
// Plain values: paths relative to the tree's folder, "/" separated.
#ifndef TARNWICK_ENGINE_TESTING_RUNTIME_TREE_H_
#define TARNWICK_ENGINE_TESTING_RUNTIME_TREE_H_

#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

// The source tree ("rtl/...", "packages/...") and the compiled units
// ("units/..."), files with their texts.
std::vector<std::pair<std::string, std::string>> RuntimeTreeFiles();

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_TESTING_RUNTIME_TREE_H_
