#include "cli/uses_command.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/keep_until_exit.h"
#include "cli/usage.h"
#include "platform/file_system.h"
#include "platform/scope_exit.h"
#include "symbols/project_symbols.h"
#include "symbols/project_unused.h"

namespace tarnwick {

int RunUsesCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, {"--unused", "--exact", "--strict"}, &options,
                         &error))
    return UsageError(error);
  if (!options.Has("--unused")) return UsageError("uses needs --unused");
  if (options.words.empty()) return UsageError("uses needs a PROJECT");
  if (options.words.size() > 1) return UsageError("more than one PROJECT");
  if (options.words[0].empty()) return UsageError("the PROJECT is empty");
  TWarningPrinter warnings(stderr);
  int status = 0;
  try {
    // The walk wants the units' names and uses; their text is read again.
    options.read_ahead = true;
    // Kept, not freed, as the process ends soon after (keep_until_exit.h);
    // the helpers reading ahead stop however this ends.
    TExactProject& project = MakeKeptUntilExit<TExactProject>(
        OpenExactProjectFor(options, &warnings));
    TProjectSymbols& symbols = MakeKeptUntilExit<TProjectSymbols>(
        project, warnings.Sink(), nullptr, false, NewThreadFileSystem);
    TScopeExit stop_helpers([&symbols] { symbols.StopReadingAhead(); });
    for (const TUnusedUnit& hint :
         ProjectUnusedUnits(symbols.index(), project)) {
      PrintLine(LinePath(symbols.sources().HostPath(hint.path)) + ":" +
                std::to_string(hint.line) + ":" + std::to_string(hint.col) +
                ": hint: unit \"" + hint.name + "\" not used in " + hint.user);
      status = 1;
    }
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    ReportFailure("out of memory");
    return kUsesFailed;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return kUsesFailed;
  }
  if (std::fflush(stdout) != 0) return kUsesFailed;
  if (options.Has("--strict") && warnings.count() > 0 && status == 0)
    status = 1;
  return status;
}

}  // namespace tarnwick
