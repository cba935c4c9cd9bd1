// The platform facts lazbuild derives its default macros from: the target
// it was built for (the host, for us as for an installed lazbuild), the
// source OS families ($(SrcOS), $(SrcOS2)) and the default widget set
// ($(LCLWidgetType)). Also where the Lazarus folder is.
#ifndef TARNWICK_PROJECT_LAZARUS_TARGET_H_
#define TARNWICK_PROJECT_LAZARUS_TARGET_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "project/process_environment.h"

namespace tarnwick {

// fpc's names for the host ("linux", "x86_64").
std::string HostTargetOS();
std::string HostTargetCPU();

// "win" or "unix" for an fpc target OS, as Lazarus groups them; "" when
// neither.
std::string LazSrcOS(std::string_view target_os);
// "bsd" for the BSD family (darwin included), otherwise "".
std::string LazSrcOS2(std::string_view target_os);
// The widget set lazbuild uses for a target when nothing chooses one.
std::string LazDefaultWidgetType(std::string_view target_os);

// The Lazarus folder (absolute Windows path), found as lazbuild finds its
// own: `chosen` (--lazarus-dir) when given, else $LAZARUSDIR, else the
// folder lazbuild is installed in. "" when none is known.
std::string FindLazarusDir(TFileSystem& fs, const std::string& chosen,
                           const TProcessEnvironment& env);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_TARGET_H_
