// A project as the unit list sees it, derived from the project file name
// the host reports: the base name, the project folder, the options file
// (".DOF"), the search path and the unit cache (".USC").
//
// This is the add-in's own rule, the "unit list's reading" of a project,
// kept as the add-in has always read it: the options file's SearchPath
// alone, after the project folder, with no fpc.cfg, Lazarus or MSBuild
// project and no defines. Exact mode's project model (project/, read by
// project_files.h) is the other, fuller reading; the two are meant to
// differ, and only the add-in, the plain `tarnwick units|find|replace` and
// the unit list use this one.
//
// Plain values; the unit list window and the command-line tool each hold
// their own copy for the project they show.
#ifndef TARNWICK_PARSER_PROJECT_H_
#define TARNWICK_PARSER_PROJECT_H_

#include <string>
#include <string_view>

#include "platform/string_list.h"

namespace tarnwick {

struct TProjectInfo {
  // The file name (after the last "\" or ":") up to its first "."; empty
  // when it has no ".".
  std::string BaseName;
  // The directory part (through the last "\" or ":") less one trailing "\":
  // C:\Work\App.dpr gives C:\Work, C:\App.dpr gives C:.
  std::string ProjectDir;
  // ProjectDir, ";", then "SearchPath" of section "Directories" of the
  // options file (possibly empty).
  std::string ProjectSearchPath;

  // Derives BaseName and ProjectDir from `project_file_name` and reads the
  // search path. Reads only the options file, and nothing when there is
  // no project.
  static TProjectInfo Open(std::string_view project_file_name);

  // False when the name had no directory or no ".": then nothing may be
  // read or written for it.
  bool HasProject() const { return !BaseName.empty() && !ProjectDir.empty(); }

  std::string OptionsFile() const {
    return ProjectDir + "\\" + BaseName + ".DOF";
  }
  std::string CacheFile() const {
    return ProjectDir + "\\" + BaseName + ".USC";
  }
  // The walk's root: BaseName upper-cased.
  std::string RootUnit() const;

  // When the cache file exists, replaces `list` by its lines, sets
  // ProjectUnits to a copy of `list` and returns true; otherwise touches
  // nothing and returns false. Throws EFOpenError when the file exists but
  // cannot be read; `list` is then unchanged.
  bool LoadCachedUnits(TStrings& list) const;

  // Writes `list` as the cache (atomically; EFCreateError when that fails,
  // the old cache kept) and then sets ProjectUnits to a copy of `list`.
  void SaveUnits(const TStrings& list) const;
};

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_PROJECT_H_
