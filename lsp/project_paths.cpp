#include "lsp/project_paths.h"

#include <algorithm>
#include <utility>

#include "project/project_files.h"

namespace tarnwick {

namespace {

std::vector<std::string> HostFolders(TFileSystem& fs,
                                     const std::vector<std::string>& folders) {
  std::vector<std::string> hosts;
  for (const std::string& folder : folders) {
    std::string host = fs.ToHostPath(folder);
    if (host.empty()) continue;  // on a drive the host does not map
    if (std::find(hosts.begin(), hosts.end(), host) == hosts.end())
      hosts.push_back(std::move(host));
  }
  return hosts;
}

std::vector<std::string> NetDefines(const std::vector<TSymbolChange>& changes) {
  std::vector<std::pair<std::string, std::string>> defined;
  for (const TSymbolChange& change : changes) {
    auto it = std::find_if(defined.begin(), defined.end(), [&](const auto& d) {
      return d.first == change.name;
    });
    if (!change.define) {
      if (it != defined.end()) defined.erase(it);
    } else if (it != defined.end()) {
      it->second = change.value;
    } else {
      defined.emplace_back(change.name, change.value);
    }
  }
  std::vector<std::string> defines;
  for (const auto& [name, value] : defined)
    defines.push_back(value.empty() ? name : name + ":=" + value);
  return defines;
}

}  // namespace

bool ReadProjectPaths(TFileSystem& fs, const TExactProject& project,
                      const std::string& build_mode, TProjectPaths* paths,
                      std::string* failure) {
  TProjectChoices choices;
  choices.build_mode = build_mode;
  choices.compiler = CompilerInfoOf(fs, project.target);
  // Read as a compiler that has no configuration file of its own.
  choices.compiler.fpc = false;
  TProjectConfig config;
  std::string detail;
  const TProjectReadStatus status = ReadProjectSettings(
      fs, project.project_file, choices, &config, TWarningSink(), &detail);
  if (status != TProjectReadStatus::kRead) {
    *failure = status == TProjectReadStatus::kUnreadable
                   ? "Cannot open file " + fs.ToHostPath(detail)
                   : detail;
    return false;
  }
  paths->unit_path = HostFolders(fs, config.unit_path);
  paths->include_path = HostFolders(fs, config.include_path);
  paths->defines = NetDefines(config.symbols);
  paths->options_file = config.read_from.empty() ? "" : config.read_from[0];
  return true;
}

json ToJson(const TProjectPaths& paths) {
  return {{"unitPath", paths.unit_path},
          {"includePath", paths.include_path},
          {"defines", paths.defines},
          {"optionsFile", paths.options_file}};
}

}  // namespace tarnwick
