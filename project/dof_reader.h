// The Delphi options file beside a main source: "NAME.DOF", section
// "Directories", key "SearchPath", read as the compilers read it. (The
// add-in reads the same key by its own, simpler rule: parser/project.h.)
#ifndef TARNWICK_PROJECT_DOF_READER_H_
#define TARNWICK_PROJECT_DOF_READER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/project_config.h"

namespace tarnwick {

// The entries of a search path value as the compilers read it: split at
// ";", each entry trimmed, blanks inside a folder name kept, empty entries
// dropped, no length cut.
std::vector<std::string> SplitSearchPath(std::string_view value);

// The .DOF of `main_source` (absolute): the base name up to its first dot,
// in the same folder. "" when `main_source` has no folder.
std::string DofFileOf(std::string_view main_source);

// Appends the search path of `main_source`'s .DOF to `config->unit_path`
// and `config->include_path`, relative entries taken from the main
// source's folder. False when there is no .DOF. A .DOF that exists but
// cannot be read is a warning, and true.
bool ReadDofConfig(TFileSystem& fs, const std::string& main_source,
                   TProjectConfig* config, const TWarningSink& warn);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_DOF_READER_H_
