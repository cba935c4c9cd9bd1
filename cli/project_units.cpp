/*
 * Turns a PROJECT argument into an absolute Windows path, opens that project, and loads its unit
 * list from the cache or by walking the sources. OpenProjectUnits runs the steps in the order they
 * need: InitializeParserUnit first, then OpenProjectArgument, which also moves the current
 * directory to the project's folder so that relative search-path entries resolve there, then
 * LoadProjectUnits on the shared ProjectUnits list.
 */
#include "cli/project_units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

#include "cli/failure_text.h"
#include "cli/terminal_progress.h"
#include "cli/usage.h"
#include "parser/parserunit.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/path_mapper.h"

namespace tarnwick {

namespace {

bool LooksLikeWindowsPath(const std::string& argument) {
  // A backslash anywhere, or a letter followed by a colon ("C:foo"), marks a Windows path;
  // "/home/x.dpr" and "x.dpr" are host paths.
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
  // A relative host path is joined to getcwd's directory first, so FromHostPath always receives an
  // absolute path.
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
  if (!fs.FileExists(project_file)) {
    // The system's reason where there is one; a special file has none.
    struct stat st;
    std::string host = fs.ToHostPath(project_file);
    int error = 0;
    // A folder passes stat, yet it is no project file, so it is reported as EISDIR.
    if (stat(host.c_str(), &st) != 0)
      error = errno;
    else if (S_ISDIR(st.st_mode))
      error = EISDIR;
    throw EFOpenError(argument, error);
  }
  TProjectInfo project = TProjectInfo::Open(project_file);
  if (project.HasProject()) fs.SetCurrentDir(project.ProjectDir + "\\");
  return project;
}

void LoadProjectUnits(const TProjectInfo& project, bool walk,
                      TStringList& units, TStringList& not_found,
                      TCacheUse cache) {
  units.Clear();
  not_found.Clear();
  if (ProjectUnits) ProjectUnits->Clear();
  if (!project.HasProject()) return;  // the window shows an empty list
  if (!walk && cache != TCacheUse::kNone && project.LoadCachedUnits(units))
    return;
  {
    // The block ends the progress display before the cache is written or any warning is printed.
    TTerminalProgress progress(stderr, units);
    WalkProjectUnits(project.RootUnit(), project.ProjectSearchPath, units,
                     not_found, &progress, 2);
  }
  if (cache == TCacheUse::kReadWrite) {
    try {
      project.SaveUnits(units);
      return;
    } catch (const EFCreateError& error) {
      // stdout is flushed first, so the warning on stderr comes after any output already written.
      std::fflush(stdout);
      ReportFailure("warning: " + FailureText(error) +
                    " (the unit list is not cached)");
    }
  }
  if (ProjectUnits) ProjectUnits->Assign(units);
}

TProjectInfo OpenProjectUnits(const std::string& argument, TCacheUse cache) {
  InitializeParserUnit();
  TProjectInfo project = OpenProjectArgument(argument);
  TStringList units(true, TDuplicates::kAccept);
  // not_found drops repeats, so a name that several units fail to resolve is listed once.
  TStringList not_found(true, TDuplicates::kIgnore);
  LoadProjectUnits(project, false, units, not_found, cache);
  return project;
}

}  // namespace tarnwick
