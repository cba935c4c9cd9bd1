// Which fpc.cfg the Free Pascal compiler reads, found as fpc 3.2.2 finds
// it on Unix (check_configfile): fpc.cfg in the working folder, then
// $HOME/.fpc.cfg, then fpc.cfg in $PPC_CONFIG_PATH (or, when that is not
// set, in the compiler's folder's ../etc), then /etc/fpc.cfg. The first
// that exists is the one; the others are not read.
#ifndef TARNWICK_PROJECT_FPC_CONFIG_SEARCH_H_
#define TARNWICK_PROJECT_FPC_CONFIG_SEARCH_H_

#include <string>

#include "platform/file_system.h"
#include "project/compiler_info.h"
#include "project/process_environment.h"

namespace tarnwick {

// The configuration file's absolute Windows path, or "" when there is
// none. `working_dir` is the compiler's working folder (absolute).
std::string FindFpcConfigFile(TFileSystem& fs, const TCompilerInfo& compiler,
                              const TProcessEnvironment& env,
                              const std::string& working_dir);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_FPC_CONFIG_SEARCH_H_
