// `tarnwick uses --unused [OPTIONS] PROJECT`: the Free Pascal compiler's
// hint 5023 for every unit of the project, worked out from the sources
// (see symbols/unused_units.h): one line per uses entry nothing is used
// from, "PATH:LINE:COL: hint: unit "NAME" not used in UNIT", with the
// place of the entry's name in its uses clause. Units come in the order of
// their names, each one's entries in clause order. OPTIONS are those of
// `units --exact` (--define, --undefine, --target, --config, --platform,
// --build-mode, --lazarus-dir, the FPC-OPTIONs, --strict).
#ifndef TARNWICK_CLI_USES_COMMAND_H_
#define TARNWICK_CLI_USES_COMMAND_H_

#include <string>
#include <vector>

namespace tarnwick {

// Exit code, as linters give it: 0 no hint, 1 at least one hint (or, with
// --strict, a warning), 2 bad usage, kUsesFailed when the project cannot
// be read or the run failed, so a failure never reads as "hints found".
constexpr int kUsesFailed = 3;
int RunUsesCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_USES_COMMAND_H_
