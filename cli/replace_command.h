// `tarnwick replace PROJECT FIND REPLACE [--match-case] [--all]
// [--dry-run] [--no-cache] [--break-links]`: replaces the occurrences
// `tarnwick find` reports in the saved unit files, asking for each one on
// the terminal unless --all or --dry-run is given.
//
// The search reads the saved files, so nothing is written while it runs:
// the chosen replacements are collected per file and each changed file is
// written once afterwards (also after Quit or a search error), by
// WriteReplacements. A run holds TProjectLock on the project's folder
// throughout, so that two runs take turns.
#ifndef TARNWICK_CLI_REPLACE_COMMAND_H_
#define TARNWICK_CLI_REPLACE_COMMAND_H_

#include <string>
#include <vector>

#include "cli/replace_writes.h"

namespace tarnwick {

// Runs the command on `args` (the words after "replace"); returns the exit
// code: 0 when every chosen replacement was written (also when nothing was
// found or the user quit), 1 when a file could not be written or another
// failure occurred, 2 on bad usage, including no terminal to ask on.
int RunReplaceCommand(const std::vector<std::string>& args);

// Replaces the occurrences in ProjectUnits along `search_path`, talking on
// `console`. Returns 0 or 1 as above.
int ReplaceOccurrences(const TReplaceRequest& request,
                       const std::string& search_path, const TConsole& console);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_REPLACE_COMMAND_H_
