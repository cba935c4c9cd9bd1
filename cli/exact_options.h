// What the exact-mode commands share: their options (--define, --undefine,
// --target and the flags of each command), warnings printed as they come,
// and the project opened through the engine with its failures turned into
// the command's messages.
#ifndef TARNWICK_CLI_EXACT_OPTIONS_H_
#define TARNWICK_CLI_EXACT_OPTIONS_H_

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/exact_project.h"

namespace tarnwick {

struct TExactOptions {
  std::vector<std::string> words;  // PROJECT and the texts, in order
  std::set<std::string> flags;     // --exact, --paths, --all...
  // The fpc-style options (-Fu, -Fi, -FN, -d, -u, -M, -T, -P, -n, -S...,
  // @FILE) in command-line order, --define NAME[=VALUE] as -dNAME[:=VALUE]
  // and --undefine NAME as -uNAME among them.
  std::vector<std::string> compiler_options;
  std::string target;
  std::string config;    // --config: a Delphi project's configuration
  std::string platform;  // --platform: a Delphi project's platform
  // --build-mode NAME and --lazarus-dir DIR, for Lazarus projects.
  std::string build_mode;
  std::string lazarus_dir;
  // --fpc-source DIR: Free Pascal's source tree, for the runtime's units.
  std::string fpc_source;
  // Whether units may be read ahead of the walk on a second thread: for a
  // command that wants nothing of their text.
  bool read_ahead = false;
  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// Splits `args` like ParseArguments, takes the value of --define,
// --undefine, --target, --config, --platform, --build-mode, --lazarus-dir
// and --fpc-source (next word, or after "="), and collects the fpc-style
// options, before or after PROJECT. False with `*error` for an unknown
// option or a missing value.
bool ParseExactOptions(const std::vector<std::string>& args,
                       const std::vector<std::string>& known_flags,
                       TExactOptions* options, std::string* error);

// True when `args` asks for exact mode (--exact before any "--").
bool WantsExact(const std::vector<std::string>& args);

// Prints warnings on `err` as "HOSTPATH:LINE: warning: TEXT", each one
// once, and counts them.
class TWarningPrinter {
 public:
  explicit TWarningPrinter(FILE* err) : err_(err) {}
  void Print(const std::string& host_path, int line, const std::string& text);
  TWarningSink Sink() {
    return [this](const std::string& p, int l, const std::string& t) {
      Print(p, l, t);
    };
  }
  int count() const { return count_; }

 private:
  FILE* err_;
  std::set<std::tuple<std::string, int, std::string>> seen_;
  int count_ = 0;
};

// Opens PROJECT (options.words[0]) through the engine on the process's
// file system and walks it with `walk_options`, the options' settings
// after the project's; relative paths in the options are the current
// folder's. The scans of unit files come from the user's cache folder
// (engine/scan_cache.h) and go back there, unless the options hold
// --no-cache. PROJECT may name a folder only when `folder_ok` (see
// ProjectForPlace). Throws EFOpenError when the project file cannot be
// read, std::invalid_argument for a bad target, and std::runtime_error
// with the engine's reason for any other failure (a malformed options or
// project file: its path and line).
TExactProject OpenExactProjectFor(const TExactOptions& options,
                                  TWarningPrinter* warnings,
                                  const TWalkOptions& walk_options = {},
                                  bool folder_ok = false);

// The PROJECT of a command that takes a place (FILE:LINE:COL): `project`
// when one was given; otherwise, when there are fpc-style options, the
// folder of `file`, whose settings are then fpc.cfg's and the options'
// alone (open it with `folder_ok`); "" for neither.
std::string ProjectForPlace(const TExactOptions& options,
                            const std::string& project,
                            const std::string& file);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_EXACT_OPTIONS_H_
