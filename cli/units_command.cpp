#include "cli/units_command.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "cli/terminal_progress.h"
#include "cli/usage.h"
#include "parser/parserunit.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/path_mapper.h"

namespace tarnwick {

namespace {

// Names and paths go out as the bytes they are, like grep's output.
void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

bool LooksLikeWindowsPath(const std::string& argument) {
  return argument.find('\\') != std::string::npos ||
         (argument.size() >= 2 && argument[1] == ':' &&
          std::isalpha(static_cast<unsigned char>(argument[0])));
}

}  // namespace

std::string ProjectFileArgument(const std::string& argument) {
  TFileSystem& fs = FileSystem();
  if (LooksLikeWindowsPath(argument)) {
    TWinPath current = NormalizeWinPath(fs.GetCurrentDir(), TWinPath{});
    return NormalizeWinPath(argument, current).ToString();
  }
  std::string host = argument;
  if (host.empty() || host[0] != '/') {
    std::string cwd(4096, '\0');
    if (getcwd(cwd.data(), cwd.size()) == nullptr) throw EInOutError(3);
    host = std::string(cwd.c_str()) + "/" + argument;
  }
  return fs.FromHostPath(host);
}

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
    TFileSystem& fs = FileSystem();
    std::string project_file = ProjectFileArgument(project_argument);
    if (!fs.FileExists(project_file)) throw EFOpenError(project_argument);
    TProjectInfo project = TProjectInfo::Open(project_file);
    if (!project.HasProject()) return 0;  // the window shows an empty list
    // As in the IDE after opening the project: relative search-path entries
    // mean the project's folder.
    fs.SetCurrentDir(project.ProjectDir + "\\");

    TStringList units(true, TDuplicates::kAccept);
    TStringList not_found(true, TDuplicates::kIgnore);
    if (refresh || missing || !project.LoadCachedUnits(units)) {
      {
        TTerminalProgress progress(stderr, units);
        WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, units,
                         not_found, &progress, 2);
      }
      project.SaveUnits(units);
    }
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
