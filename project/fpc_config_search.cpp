#include "project/fpc_config_search.h"

#include "project/paths.h"

namespace tarnwick {

namespace {

// An environment variable's folder: a host path, or one relative to the
// working folder.
std::string FolderFrom(TFileSystem& fs, const std::string& value,
                       const std::string& working_dir) {
  if (!value.empty() && value[0] == '/') return fs.FromHostPath(value);
  return AbsolutePath(value, working_dir);
}

}  // namespace

std::string FindFpcConfigFile(TFileSystem& fs, const TCompilerInfo& compiler,
                              const TProcessEnvironment& env,
                              const std::string& working_dir) {
  auto get = [&](const char* name) {
    std::string value;
    return env.Get(name, &value) ? value : std::string();
  };
  std::vector<std::string> candidates = {JoinPath(working_dir, "fpc.cfg")};
  const std::string home = get("HOME");
  if (!home.empty())
    candidates.push_back(
        JoinPath(FolderFrom(fs, home, working_dir), ".fpc.cfg"));
  const std::string config_path = get("PPC_CONFIG_PATH");
  if (!config_path.empty()) {
    candidates.push_back(
        JoinPath(FolderFrom(fs, config_path, working_dir), "fpc.cfg"));
  } else if (!compiler.compiler_dir.empty()) {
    candidates.push_back(
        AbsolutePath("..\\etc\\fpc.cfg", compiler.compiler_dir));
  }
  candidates.push_back(fs.FromHostPath("/etc/fpc.cfg"));
  for (const std::string& candidate : candidates) {
    // As fpc looks: by the name as spelled.
    if (fs.FileExistsAsSpelled(candidate)) return candidate;
  }
  return "";
}

}  // namespace tarnwick
