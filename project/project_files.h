// Which files hold a project's settings, and reading them into one
// TProjectConfig. PROJECT may be a main source (.dpr, .lpr, .pas, .pp),
// whose sibling options file supplies the settings (an .lpi, else a
// .dproj, else a .DOF), or a project file itself (.lpi, .lpk, .dproj).
//
// Readers only read: nothing here ever writes a file, so projects in
// read-only trees work.
#ifndef TARNWICK_PROJECT_PROJECT_FILES_H_
#define TARNWICK_PROJECT_PROJECT_FILES_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/compiler_info.h"
#include "project/process_environment.h"
#include "project/project_config.h"

namespace tarnwick {

// Choices a user may make among what a project file offers; "" means the
// project's own default.
struct TProjectChoices {
  std::string build_mode;   // a Lazarus build mode
  std::string config;       // a Delphi configuration (Debug, Release)
  std::string platform;     // a Delphi platform (Win32, Win64)
  std::string lazarus_dir;  // where Lazarus lies, for its packages
  // The user's fpc-style options ("-Fu../lib", "-dDEBUG", "@more.cfg"), in
  // order: the command line's, after what the project file passes.
  std::vector<std::string> compiler_options;
  // The folder relative paths in `compiler_options` are taken from
  // (absolute); "" for the project's folder.
  std::string options_dir;
  // The compiler of the target, as the engine found it: whether fpc.cfg
  // is read, and what its macros and a project's $(TargetOS) expand to.
  TCompilerInfo compiler;
  // Environment variables (HOME, PPC_CONFIG_PATH...) and installed
  // programs; null for the process's own (ProcessEnvironment()). Must
  // outlive the reading.
  const TProcessEnvironment* environment = nullptr;
};

enum class TProjectReadStatus {
  kRead,          // `config` holds the settings, main_source set
  kUnreadable,    // the project file cannot be read: `*detail` is its path
  kMalformed,     // the project file is not what its extension says, or
                  // an options file is malformed: `*detail` is the
                  // message, naming the file and line
  kNoMainSource,  // the project names a main source that is missing:
                  // `*detail` is its host path
};

// Reads the settings of `project` (absolute) into `config`, in the
// compilers' order: fpc.cfg (for an fpc target, unless -n), then the
// project file, then `choices.compiler_options`; search paths combine as
// fpc combines them, and later settings win for symbols, mode and target.
// The project's folder is the compiler's working folder. `project` may
// also be a folder: the settings of the options alone, with no main
// source.
TProjectReadStatus ReadProjectSettings(
    TFileSystem& fs, const std::string& project, const TProjectChoices& choices,
    TProjectConfig* config, const TWarningSink& warn, std::string* detail);

// The unit and include folders that fpc.cfg and `choices.compiler_options`
// give `project` without its own file's settings, in the order the
// compiler searches them: most of an fpc project's search path, known
// before the project file is read. A guess for reading ahead, no more:
// warnings and faults are dropped.
std::vector<std::string> ConfigFileFolders(TFileSystem& fs,
                                           const std::string& project,
                                           const TProjectChoices& choices);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_PROJECT_FILES_H_
