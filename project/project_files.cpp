#include "project/project_files.h"

#include "project/dof_reader.h"
#include "project/lazarus_project.h"
#include "project/paths.h"

namespace tarnwick {

TProjectReadStatus ReadProjectSettings(
    TFileSystem& fs, const std::string& project, const TProjectChoices& choices,
    TProjectConfig* config, const TWarningSink& warn, std::string* detail) {
  std::string probe;
  if (!fs.FileExists(project) || !fs.ReadFile(project, &probe)) {
    *detail = project;
    return TProjectReadStatus::kUnreadable;
  }
  const std::string ext = ExtensionOf(project);
  if (ext == ".lpi" || ext == ".lpk")
    return ReadLazarusConfig(fs, project, "", choices, config, warn, detail);

  // A main source: the options file beside it with the same name.
  const std::string lpi = LpiFileOf(project);
  if (!lpi.empty() && fs.FileExists(lpi)) {
    TProjectReadStatus status =
        ReadLazarusConfig(fs, lpi, project, choices, config, warn, detail);
    // PROJECT itself was readable: name the file that was not.
    if (status == TProjectReadStatus::kUnreadable) {
      *detail = fs.ToHostPath(lpi) + ": cannot be read";
      return TProjectReadStatus::kMalformed;
    }
    return status;
  }
  config->main_source = project;
  ReadDofConfig(fs, project, config, warn);
  return TProjectReadStatus::kRead;
}

}  // namespace tarnwick
