// What a compiler run on the project must be told of its search folders:
// the unit and include folders and the symbols that the project's own
// files (its .lpi, .dproj or .DOF) give, in the order the compiler
// searches them, and which file that is. The compiler's own configuration
// (fpc.cfg) is left out, since the compiler reads it again by itself.
//
// Plain values; ReadProjectPaths reads through the file system it is
// given and keeps nothing.
#ifndef TARNWICK_LSP_PROJECT_PATHS_H_
#define TARNWICK_LSP_PROJECT_PATHS_H_

#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "lsp/json_rpc.h"
#include "platform/file_system.h"

namespace tarnwick {

struct TProjectPaths {
  std::vector<std::string> unit_path;     // host folders, in search order
  std::vector<std::string> include_path;  // host folders, in search order
  // The symbols left defined once the project's -d and -u are applied in
  // order, each once, where first defined: "NAME" or "NAME:=VALUE".
  std::vector<std::string> defines;
  // The host path of the file the settings came from; "" when the main
  // file has none beside it.
  std::string options_file;
};

// Reads the settings of the project `project` was opened from again, for
// the target it was walked for and with `build_mode` ("" for the
// project's own), leaving the compiler's configuration file out. False,
// with the reason in `*failure`, when they cannot be read (the project
// changed on disk since the walk).
bool ReadProjectPaths(TFileSystem& fs, const TExactProject& project,
                      const std::string& build_mode, TProjectPaths* paths,
                      std::string* failure);

// {"unitPath": [...], "includePath": [...], "defines": [...],
//  "optionsFile": "..."}.
json ToJson(const TProjectPaths& paths);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROJECT_PATHS_H_
