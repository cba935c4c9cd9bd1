#include "cli/project_units.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>

#include "cli/terminal_progress.h"
#include "parser/parserunit.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/path_mapper.h"

namespace tarnwick {

namespace {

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

TProjectInfo OpenProjectArgument(const std::string& argument) {
  TFileSystem& fs = FileSystem();
  std::string project_file = ProjectFileArgument(argument);
  if (!fs.FileExists(project_file)) throw EFOpenError(argument);
  TProjectInfo project = TProjectInfo::Open(project_file);
  if (project.HasProject()) fs.SetCurrentDir(project.ProjectDir + "\\");
  return project;
}

void LoadProjectUnits(const TProjectInfo& project, bool walk,
                      TStringList& units, TStringList& not_found) {
  units.Clear();
  not_found.Clear();
  if (ProjectUnits) ProjectUnits->Clear();
  if (!project.HasProject()) return;  // the window shows an empty list
  if (!walk && project.LoadCachedUnits(units)) return;
  {
    TTerminalProgress progress(stderr, units);
    WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, units,
                     not_found, &progress, 2);
  }
  project.SaveUnits(units);
}

TProjectInfo OpenProjectUnits(const std::string& argument) {
  InitializeParserUnit();
  TProjectInfo project = OpenProjectArgument(argument);
  TStringList units(true, TDuplicates::kAccept);
  TStringList not_found(true, TDuplicates::kIgnore);
  LoadProjectUnits(project, false, units, not_found);
  return project;
}

}  // namespace tarnwick
