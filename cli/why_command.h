// `tarnwick why [OPTIONS] PROJECT UNIT`: why UNIT is in the build, as the
// shortest chain of uses from the main file, one step a line:
// "PATH:LINE:COL: UNIT uses NEXT", the place being that of the uses entry.
#ifndef TARNWICK_CLI_WHY_COMMAND_H_
#define TARNWICK_CLI_WHY_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

// Exit code: 0 a chain was printed, 1 nothing uses UNIT or the project
// cannot be read, 2 bad usage.
int RunWhyCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_WHY_COMMAND_H_
