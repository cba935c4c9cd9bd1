// `tarnwick units PROJECT [--refresh] [--missing] [--paths]`: the project's
// unit list, as the unit list window shows it, on standard output.
#ifndef TARNWICK_CLI_UNITS_COMMAND_H_
#define TARNWICK_CLI_UNITS_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

// Runs the command on `args` (the words after "units"); returns the exit
// code: 0 success, 1 a failure (reported on stderr), 2 bad usage.
int RunUnitsCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_UNITS_COMMAND_H_
