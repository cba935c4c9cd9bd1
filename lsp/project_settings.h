// The choices that change how the server reads its project: symbols to
// define or undefine, the target, the Lazarus build mode. They come from
// the IDE's settings file beside the project ("NAME.tarnwick", see
// ide/exact_settings.h: "define=NAME[=VALUE]" and "target=T" lines), then
// from the client: its initializationOptions, which its
// workspace/didChangeConfiguration settings replace. What comes later
// wins: its symbols are applied after, its target and build mode replace.
//
// Plain values and pure functions, but for ReadSettingsFile.
#ifndef TARNWICK_LSP_PROJECT_SETTINGS_H_
#define TARNWICK_LSP_PROJECT_SETTINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "lsp/json_rpc.h"
#include "project/project_config.h"

namespace tarnwick {

struct TProjectSettings {
  std::vector<TSymbolChange> symbols;
  std::string target;      // "" for the default
  std::string build_mode;  // "" for the project's own
  bool operator==(const TProjectSettings&) const = default;
};

// The settings file's lines; lines it does not know are skipped, as the
// IDE skips them, so a damaged file still gives what it can.
TProjectSettings ParseSettingsFile(std::string_view text);

// The client's settings object: "defines" (a list of NAME or NAME=VALUE),
// "undefines" (a list of NAME), "target" and "buildMode" (strings). An
// entry of the wrong kind is skipped and named in `problems`.
TProjectSettings ParseClientSettings(const json& object,
                                     std::vector<std::string>* problems);

// `file`, then `client` over it.
TProjectSettings CombineSettings(const TProjectSettings& file,
                                 const TProjectSettings& client);

// The settings file of the project at `project_host_path`: its name up to
// the last dot, then ".tarnwick", in the same folder.
std::string SettingsFileOf(const std::string& project_host_path);

// Reads the settings file (a missing one gives the defaults). A file that
// cannot be read, is not a regular file or is over 1 MiB gives the
// defaults too, with the reason in `*problem`.
TProjectSettings ReadSettingsFile(const std::string& host_path,
                                  std::string* problem);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROJECT_SETTINGS_H_
