#include "project/project_files.h"

#include "project/dof_reader.h"

namespace tarnwick {

TProjectReadStatus ReadProjectSettings(TFileSystem& fs,
                                       const std::string& project,
                                       const TProjectChoices& /*choices*/,
                                       TProjectConfig* config,
                                       const TWarningSink& warn,
                                       std::string* detail) {
  std::string probe;
  if (!fs.FileExists(project) || !fs.ReadFile(project, &probe)) {
    *detail = project;
    return TProjectReadStatus::kUnreadable;
  }
  config->main_source = project;
  ReadDofConfig(fs, project, config, warn);
  return TProjectReadStatus::kRead;
}

}  // namespace tarnwick
