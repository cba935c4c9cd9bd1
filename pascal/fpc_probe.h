// Asking the installed Free Pascal compiler about a target: its predefined
// macros ("fpc -va" prints them) and the values of the macros its options
// files use ($FPCOS, $FPCCPU, $FPCVERSION...), with no configuration file
// read (-n), so that what fpc.cfg adds is read as fpc.cfg, not mistaken
// for the target's own.
//
// Answers are cached in $XDG_CACHE_HOME/tarnwick (or ~/.cache/tarnwick),
// one file per target, keyed by the compiler's stamp and the target's
// options. Plain functions; the cache is written atomically.
#ifndef TARNWICK_PASCAL_FPC_PROBE_H_
#define TARNWICK_PASCAL_FPC_PROBE_H_

#include <string>
#include <vector>

namespace tarnwick {

// The full path of `program` along PATH, or "".
std::string FindOnPath(const char* program);

// fpc's answer for the target that `target_options` choose ("-Twin64",
// "-Px86_64"; none for its own) into `output`, from the cache when the
// compiler is as it was. False when fpc cannot be run or reports no
// macros, as when the chosen processor needs a compiler that is missing.
bool AskFpcCached(const std::string& fpc,
                  const std::vector<std::string>& target_options,
                  std::string* output);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_FPC_PROBE_H_
