// `tarnwick def [OPTIONS] [PROJECT] FILE:LINE:COL` and
// `tarnwick refs [OPTIONS] [PROJECT] FILE:LINE:COL`: the declaration a
// name stands for, and every place that names that declaration in the
// project's units. OPTIONS are those of `why`; without PROJECT, FILE
// itself is the main file and its folder the project's.
//
// def prints "PATH:LINE:COL" of the declared identifier; refs prints one
// "PATH:LINE:COL:LINE TEXT" line per place, like find. Exit codes: 0
// printed, 1 nothing is declared there or the project cannot be read,
// 2 bad usage.
#ifndef TARNWICK_CLI_SYMBOL_COMMANDS_H_
#define TARNWICK_CLI_SYMBOL_COMMANDS_H_

#include <string>
#include <vector>

namespace tarnwick {

int RunDefCommand(const std::vector<std::string>& args);
int RunRefsCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_SYMBOL_COMMANDS_H_
