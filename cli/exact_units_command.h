// `tarnwick units --exact`: the units the compilers would compile for the
// project, found by reading the sources as they do (see pascal/). Never
// reads or writes the project's .USC cache, which belongs to the other
// list.
#ifndef TARNWICK_CLI_EXACT_UNITS_COMMAND_H_
#define TARNWICK_CLI_EXACT_UNITS_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

// Runs the command on `args` (the words after "units", --exact among
// them). Exit code: 0 the walk finished, 1 the project file cannot be read
// or (--strict) a warning was given, 2 bad usage; --cycles: 1 when a cycle
// was found, and kCyclesFailed for any failure.
constexpr int kCyclesFailed = 3;
int RunExactUnitsCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_EXACT_UNITS_COMMAND_H_
