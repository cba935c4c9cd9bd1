// `tarnwick replace --exact [--word] [--code] PROJECT FIND REPLACE [--all]
// [--dry-run] [--break-links]`: replaces the occurrences `find --exact`
// reports, asking for each one as the plain replace does, and writes them
// by the plain replace's write path (WriteReplacements): under the
// project's lock, each file checked again before it is replaced, hard
// links kept unless --break-links, nothing written under --dry-run.
#ifndef TARNWICK_CLI_EXACT_REPLACE_H_
#define TARNWICK_CLI_EXACT_REPLACE_H_

#include <string>
#include <vector>

#include "cli/exact_options.h"
#include "cli/replace_writes.h"

namespace tarnwick {

// Runs the command on `args` (the words after "replace", --exact among
// them). Exits 0 when every chosen replacement was written, 1 on a
// failure, 2 on bad usage, including no terminal to ask on.
int RunExactReplaceCommand(const std::vector<std::string>& args);

// Walks the project of `options`, searches its units for request.find and
// replaces the chosen occurrences, talking on `console`; the caller holds
// the project's lock. Returns 0 or 1 as above. Throws as OpenExactProjectFor.
int ReplaceExactOccurrences(const TExactOptions& options,
                            const TReplaceRequest& request,
                            const TConsole& console);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_EXACT_REPLACE_H_
