#include "project/project_files.h"

#include "project/dof_reader.h"
#include "project/dproj_reader.h"
#include "project/fpc_options.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// `main_source` with its extension replaced by `extension`.
std::string SiblingOf(const std::string& main_source,
                      const std::string& extension) {
  const std::string_view name = FileNameOf(main_source);
  const size_t dot = name.rfind('.');
  const size_t cut = main_source.size() - name.size() +
                     (dot == std::string_view::npos ? name.size() : dot);
  return main_source.substr(0, cut) + extension;
}

}  // namespace

TProjectReadStatus ReadProjectSettings(
    TFileSystem& fs, const std::string& project, const TProjectChoices& choices,
    TProjectConfig* config, const TWarningSink& warn, std::string* detail) {
  const bool folder_only = !fs.FileExists(project) && fs.FolderExists(project);
  std::string probe;
  if (!folder_only &&
      (!fs.FileExists(project) || !fs.ReadFile(project, &probe))) {
    *detail = project;
    return TProjectReadStatus::kUnreadable;
  }
  const std::string working_dir =
      folder_only ? AbsolutePath(".", project) : FolderOf(project);
  TFpcOptions options(fs, warn, choices.compiler, choices.environment);

  // The project file's own settings, as its tool passes them to the
  // compiler: on the command line, ahead of the user's.
  if (!folder_only) {
    TProjectReadStatus status = TProjectReadStatus::kRead;
    if (ExtensionOf(project) == ".dproj") {
      status = ReadDelphiProject(fs, project, choices, /*main_file=*/true,
                                 &options, config, warn, detail);
    } else {
      config->main_source = project;
      const std::string dproj = SiblingOf(project, ".dproj");
      if (fs.FileExists(dproj)) {
        status = ReadDelphiProject(fs, dproj, choices, /*main_file=*/false,
                                   &options, config, warn, detail);
      } else {
        TProjectConfig dof;
        if (ReadDofConfig(fs, project, &dof, warn)) {
          config->read_from.insert(config->read_from.end(),
                                   dof.read_from.begin(), dof.read_from.end());
          options.AddProjectFolders(dof.unit_path, dof.include_path);
        }
      }
    }
    if (status != TProjectReadStatus::kRead) return status;
  }

  const std::string& options_dir =
      choices.options_dir.empty() ? working_dir : choices.options_dir;
  for (const std::string& option : choices.compiler_options)
    options.Apply(option, TOptionOrigin::kCommandLine, options_dir);
  options.ReadConfigFile(working_dir);
  options.Finish(config);
  if (!options.error().empty()) {
    *detail = options.error();
    return TProjectReadStatus::kMalformed;
  }
  return TProjectReadStatus::kRead;
}

}  // namespace tarnwick
