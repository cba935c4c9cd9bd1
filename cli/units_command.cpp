#include "cli/units_command.h"

#include <cstdio>

#include "cli/arguments.h"
#include "cli/exact_options.h"
#include "cli/exact_units_command.h"
#include "cli/failure_text.h"
#include "cli/project_units.h"
#include "cli/usage.h"
#include "parser/parserunit.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace tarnwick {

int RunUnitsCommand(const std::vector<std::string>& args) {
  if (WantsExact(args)) return RunExactUnitsCommand(args);
  TArguments parsed;
  std::string unknown;
  if (!ParseArguments(args, {"--refresh", "--missing", "--paths", "--no-cache"},
                      &parsed, &unknown)) {
    return UsageError("unknown option " + unknown);
  }
  if (parsed.words.empty()) return UsageError("units needs a PROJECT");
  if (parsed.words.size() > 1) return UsageError("more than one PROJECT");
  if (parsed.words[0].empty()) return UsageError("the PROJECT is empty");
  const bool refresh = parsed.Has("--refresh");
  const bool missing = parsed.Has("--missing");
  const bool paths = parsed.Has("--paths");
  if (missing && paths)
    return UsageError("--missing and --paths exclude each other");

  try {
    InitializeParserUnit();
    TProjectInfo project = OpenProjectArgument(parsed.words[0]);
    TStringList units(true, TDuplicates::kAccept);
    TStringList not_found(true, TDuplicates::kIgnore);
    LoadProjectUnits(
        project, refresh || missing, units, not_found,
        parsed.Has("--no-cache") ? TCacheUse::kNone : TCacheUse::kReadWrite);
    TFileSystem& fs = FileSystem();
    if (missing) {
      for (int i = 0; i < not_found.Count(); ++i) PrintLine(not_found[i]);
    } else if (paths) {
      for (int i = 0; i < units.Count(); ++i) {
        std::string file =
            FindUnitFile(project.ProjectSearchPath, units[i], UnitExtensions());
        if (!file.empty()) PrintLine(fs.ToHostPath(file));
      }
    } else {
      for (int i = 0; i < units.Count(); ++i) PrintLine(units[i]);
    }
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    if (dynamic_cast<const EListError*>(&e)) {
      // A clause that ran off its file's end. The usual cause: "uses" in a
      // comment or a string of some unit.
      ReportFailure(
          "hint: exact mode reads comments, strings and conditional "
          "compilation as the compilers do: tarnwick units --exact PROJECT");
    }
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tarnwick
