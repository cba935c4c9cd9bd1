// Which files hold a project's settings, and reading them into one
// TProjectConfig. PROJECT may be a main source (.dpr, .lpr, .pas, .pp),
// whose sibling options file supplies the settings, or a project file
// itself.
//
// Readers only read: nothing here ever writes a file, so projects in
// read-only trees work.
#ifndef TARNWICK_PROJECT_PROJECT_FILES_H_
#define TARNWICK_PROJECT_PROJECT_FILES_H_

#include <string>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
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
  // Environment variables and installed programs; null for the process's
  // own (ProcessEnvironment()). Must outlive the reading.
  const TProcessEnvironment* environment = nullptr;
};

enum class TProjectReadStatus {
  kRead,          // `config` holds the settings, main_source set
  kUnreadable,    // the project file cannot be read: `*detail` is its path
  kMalformed,     // the project file is not what its extension says:
                  // `*detail` is the message, naming the file and line
  kNoMainSource,  // the project names a main source that is missing:
                  // `*detail` is its host path
};

// Reads the settings of `project` (absolute) into `config`, after what
// `config` already holds (a compiler's configuration file read first).
TProjectReadStatus ReadProjectSettings(
    TFileSystem& fs, const std::string& project, const TProjectChoices& choices,
    TProjectConfig* config, const TWarningSink& warn, std::string* detail);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_PROJECT_FILES_H_
