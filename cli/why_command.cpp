#include "cli/why_command.h"

#include <cstdio>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/failure_text.h"
#include "cli/usage.h"
#include "engine/why.h"
#include "platform/file_system.h"

namespace tarnwick {

int RunWhyCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, {"--exact"}, &options, &error))
    return UsageError(error);
  if (options.words.size() != 2)
    return UsageError("why needs a PROJECT and a UNIT");
  if (options.words[0].empty()) return UsageError("the PROJECT is empty");
  if (options.words[1].empty()) return UsageError("the UNIT is empty");
  TWarningPrinter warnings(stderr);
  try {
    TExactProject project = OpenExactProjectFor(options, &warnings);
    const std::vector<TWhyStep> chain =
        ShortestUsesChain(project.walk, options.words[1]);
    if (chain.empty()) {
      ReportFailure("no unit of the project uses " + options.words[1]);
      return 1;
    }
    for (const TWhyStep& step : chain) {
      const TWalkUnit& from = project.walk.units[step.from];
      const TUsesEntry& entry = step.Entry(project.walk);
      std::string text;
      FileSystem().ReadFile(from.path, &text);
      PrintLine(project.HostPath(from.path) + ":" + std::to_string(entry.line) +
                ":" + std::to_string(ColumnOf(text, entry.begin)) + ": " +
                from.name + " uses " + entry.name);
    }
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tarnwick
