/*
 * Builds a TProjectInfo by cutting the project file name into folder and base name, then appends
 * the options file's search path; the cache methods read or write the unit list file and copy it
 * into the shared ProjectUnits list when that list exists.
 */
#include "parser/project.h"

#include "parser/state.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

namespace tarnwick {

TProjectInfo TProjectInfo::Open(std::string_view project_file_name) {
  TProjectInfo project;
  size_t cut = project_file_name.find_last_of("\\:");
  std::string_view dir = cut == std::string_view::npos
                             ? std::string_view()
                             : project_file_name.substr(0, cut + 1);
  std::string_view file = project_file_name.substr(dir.size());
  size_t dot = file.find('.');
  if (dot != std::string_view::npos) project.BaseName = file.substr(0, dot);
  // Only one trailing backslash is dropped, so C:\App.dpr gives C: and OptionsFile puts the
  // backslash back as C:\App.DOF.
  if (!dir.empty() && dir.back() == '\\') dir.remove_suffix(1);
  project.ProjectDir = dir;
  project.ProjectSearchPath = project.ProjectDir + ";";
  // Without a project the path stays ProjectDir followed by ";".
  if (project.HasProject()) {
    project.ProjectSearchPath += GetPrivateProfileString(
        "Directories", "SearchPath", "", project.OptionsFile(), 1024);
  }
  return project;
}

std::string TProjectInfo::RootUnit() const { return UpperCase(BaseName); }

bool TProjectInfo::LoadCachedUnits(TStrings& list) const {
  if (!HasProject() || !FileSystem().FileExists(CacheFile())) return false;
  LoadTextList(CacheFile(), list);
  if (ProjectUnits) ProjectUnits->Assign(list);
  return true;
}

void TProjectInfo::SaveUnits(const TStrings& list) const {
  SaveTextList(CacheFile(), list);
  if (ProjectUnits) ProjectUnits->Assign(list);
}

}  // namespace tarnwick
