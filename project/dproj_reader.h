// A Delphi project file (.dproj, Delphi 2007 and later): MSBuild XML whose
// property groups, evaluated for a configuration and a platform, give the
// main source (MainSource), the unit search path (DCC_UnitSearchPath), the
// include path (DCC_IncludePath), the conditional symbols (DCC_Define) and
// the unit scope names (DCC_Namespace).
//
// Properties are evaluated as MSBuild evaluates them: in document order,
// each group and property under its Condition, a property's $(NAME) taken
// from what was defined before it (so "..\lib;$(DCC_UnitSearchPath)"
// appends), and Config, Configuration and Platform fixed by the user's
// choice when one is made. Imports are not followed and nothing but this
// one file is read: no entity is expanded, no other file is opened. The
// IDE's own library path lives in the Windows registry; -Fu adds it.
#ifndef TARNWICK_PROJECT_DPROJ_READER_H_
#define TARNWICK_PROJECT_DPROJ_READER_H_

#include <string>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/fpc_options.h"
#include "project/project_config.h"
#include "project/project_files.h"

namespace tarnwick {

// Reads the .dproj `dproj` (absolute) for `choices.config` and
// `choices.platform`, handing its paths, symbols and scopes to `options`
// as the command line's. When `main_file` is true the project's
// MainSource becomes `config->main_source` (kNoMainSource when it is
// missing); otherwise the main source is the caller's. Unknown macros, a
// configuration or platform the project does not have, and conditions
// that cannot be evaluated are warnings; XML that is not well formed is
// kMalformed, with the file and line in `*detail`.
TProjectReadStatus ReadDelphiProject(TFileSystem& fs, const std::string& dproj,
                                     const TProjectChoices& choices,
                                     bool main_file, TFpcOptions* options,
                                     TProjectConfig* config,
                                     const TWarningSink& warn,
                                     std::string* detail);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_DPROJ_READER_H_
