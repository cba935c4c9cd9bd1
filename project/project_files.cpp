#include "project/project_files.h"

#include "project/dof_reader.h"
#include "project/dproj_reader.h"
#include "project/fpc_options.h"
#include "project/lazarus_project.h"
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

// A Lazarus project or package: its options as lazbuild passes them to
// fpc, on the command line. `main_source` is the user's, beside an .lpi.
TProjectReadStatus ReadLazarus(TFileSystem& fs, const std::string& file,
                               const std::string& main_source,
                               const TProjectChoices& choices,
                               TFpcOptions* options, TProjectConfig* config,
                               std::string* working_dir,
                               const TWarningSink& warn, std::string* detail) {
  TLazCompile compile;
  TProjectReadStatus status = ReadLazarusCompile(fs, file, main_source, choices,
                                                 warn, &compile, detail);
  if (status != TProjectReadStatus::kRead) return status;
  config->main_source = compile.main_source;
  config->roots.insert(config->roots.end(), compile.roots.begin(),
                       compile.roots.end());
  config->read_from.insert(config->read_from.end(), compile.read_from.begin(),
                           compile.read_from.end());
  for (const TLazOption& option : compile.options) {
    options->Apply(option.text, TOptionOrigin::kCommandLine, compile.dir,
                   option.host_file, option.line);
  }
  if (!compile.dir.empty()) *working_dir = compile.dir;
  AddPackageBuilds(fs, compile, config);
  return TProjectReadStatus::kRead;
}

// The user's options and fpc.cfg, after the project file's own options.
void ReadUserOptions(const TProjectChoices& choices,
                     const std::string& working_dir, TFpcOptions* options,
                     TProjectConfig* config) {
  const std::string& options_dir =
      choices.options_dir.empty() ? working_dir : choices.options_dir;
  for (const std::string& option : choices.compiler_options)
    options->Apply(option, TOptionOrigin::kCommandLine, options_dir);
  options->ReadConfigFile(working_dir);
  options->Finish(config);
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
  std::string working_dir =
      folder_only ? AbsolutePath(".", project) : FolderOf(project);
  TFpcOptions options(fs, warn, choices.compiler, choices.environment);

  // The project file's own settings, as its tool passes them to the
  // compiler: on the command line, ahead of the user's.
  if (!folder_only) {
    TProjectReadStatus status = TProjectReadStatus::kRead;
    const std::string ext = ExtensionOf(project);
    const std::string lpi = LpiFileOf(project);
    if (ext == ".lpi" || ext == ".lpk") {
      status = ReadLazarus(fs, project, "", choices, &options, config,
                           &working_dir, warn, detail);
    } else if (ext == ".dproj") {
      status = ReadDelphiProject(fs, project, choices, /*main_file=*/true,
                                 &options, config, warn, detail);
    } else if (!lpi.empty() && fs.FileExists(lpi)) {
      // A main source: the options file beside it with the same name, an
      // .lpi first, then a .dproj, then a .DOF.
      status = ReadLazarus(fs, lpi, project, choices, &options, config,
                           &working_dir, warn, detail);
      // PROJECT itself was readable: name the file that was not.
      if (status == TProjectReadStatus::kUnreadable) {
        *detail = fs.ToHostPath(lpi) + ": cannot be read";
        return TProjectReadStatus::kMalformed;
      }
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

  ReadUserOptions(choices, working_dir, &options, config);
  if (!options.error().empty()) {
    *detail = options.error();
    return TProjectReadStatus::kMalformed;
  }
  return TProjectReadStatus::kRead;
}

std::vector<std::string> ConfigFileFolders(TFileSystem& fs,
                                           const std::string& project,
                                           const TProjectChoices& choices) {
  TFpcOptions options(fs, TWarningSink(), choices.compiler,
                      choices.environment);
  TProjectConfig config;
  ReadUserOptions(choices, FolderOf(project), &options, &config);
  std::vector<std::string> folders = std::move(config.unit_path);
  folders.insert(folders.end(), config.include_path.begin(),
                 config.include_path.end());
  return folders;
}

}  // namespace tarnwick
