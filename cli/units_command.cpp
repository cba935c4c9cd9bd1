#include "cli/units_command.h"

#include <cstdio>

#include "cli/project_units.h"
#include "cli/usage.h"
#include "parser/parserunit.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// Names and paths go out as the bytes they are, like grep's output.
void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int RunUnitsCommand(const std::vector<std::string>& args) {
  std::string project_argument;
  bool refresh = false, missing = false, paths = false;
  for (const std::string& arg : args) {
    if (arg == "--refresh") {
      refresh = true;
    } else if (arg == "--missing") {
      missing = true;
    } else if (arg == "--paths") {
      paths = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else if (project_argument.empty()) {
      project_argument = arg;
    } else {
      return UsageError("more than one PROJECT");
    }
  }
  if (project_argument.empty()) return UsageError("units needs a PROJECT");
  if (missing && paths)
    return UsageError("--missing and --paths exclude each other");

  try {
    InitializeParserUnit();
    TProjectInfo project = OpenProjectArgument(project_argument);
    TStringList units(true, TDuplicates::kAccept);
    TStringList not_found(true, TDuplicates::kIgnore);
    LoadProjectUnits(project, refresh || missing, units, not_found);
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
    ReportFailure(e.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tarnwick
