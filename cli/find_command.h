// `tarnwick find PROJECT TEXT [--match-case]`: every occurrence of TEXT in
// the project's units, one "PATH:LINE:COL:TEXT OF THE LINE" per line, in
// the order repeated searches from the start find them.
#ifndef TARNWICK_CLI_FIND_COMMAND_H_
#define TARNWICK_CLI_FIND_COMMAND_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// Runs the command on `args` (the words after "find"); returns the exit
// code, as grep does: 0 something found, 1 nothing, 2 an error (reported
// on stderr) or bad usage.
int RunFindCommand(const std::vector<std::string>& args);

// Prints the occurrences in ProjectUnits along `search_path` to `out`;
// stops at the first error, keeping what it printed, and reports it on
// `err` as one line. Returns the exit code as above.
int PrintOccurrences(std::string_view find_text, bool match_case,
                     const std::string& search_path, FILE* out, FILE* err);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_FIND_COMMAND_H_
