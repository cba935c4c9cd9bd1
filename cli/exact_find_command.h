// `tarnwick find --exact`: find in exactly the units exact mode lists,
// every occurrence in a line; --word matches whole identifiers only, --code
// skips comments, strings and the text of inactive conditional branches.
// `replace --exact` (exact_replace.h) takes the same flags.
#ifndef TARNWICK_CLI_EXACT_FIND_COMMAND_H_
#define TARNWICK_CLI_EXACT_FIND_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

// The flags both exact searches take.
extern const std::vector<std::string> kExactSearchFlags;

// Runs the command on `args` (the words after "find", --exact among them).
// Exits as grep: 0 found, 1 nothing, 2 an error or bad usage.
int RunExactFindCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_EXACT_FIND_COMMAND_H_
