#include "project/dof_reader.h"

#include "platform/path_mapper.h"
#include "platform/profile.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

std::vector<std::string> SplitSearchPath(std::string_view value) {
  std::vector<std::string> entries;
  while (true) {
    size_t semi = value.find(';');
    std::string_view entry = Trim(value.substr(0, semi));
    if (!entry.empty()) entries.emplace_back(entry);
    if (semi == std::string_view::npos) break;
    value.remove_prefix(semi + 1);
  }
  return entries;
}

std::string DofFileOf(std::string_view main_source) {
  const std::string folder = FolderOf(main_source);
  if (folder.empty()) return "";
  std::string_view file =
      main_source.substr(main_source.find_last_of("\\/") + 1);
  return JoinPath(folder, std::string(file.substr(0, file.find('.'))) + ".DOF");
}

bool ReadDofConfig(TFileSystem& fs, const std::string& main_source,
                   TProjectConfig* config, const TWarningSink& warn) {
  const std::string options = DofFileOf(main_source);
  if (options.empty() || !fs.FileExists(options)) return false;
  config->read_from.push_back(fs.ToHostPath(options));
  std::string text;
  if (!fs.ReadFile(options, &text)) {
    if (warn) warn(fs.ToHostPath(options), 1, "options file cannot be read");
    return true;
  }
  const std::string folder = FolderOf(main_source);
  std::string value = ProfileStringFromText(text, "Directories", "SearchPath",
                                            "", text.size() + 1);
  for (const std::string& entry : SplitSearchPath(value)) {
    std::string path = AbsolutePath(entry, folder);
    config->unit_path.push_back(path);
    config->include_path.push_back(path);
  }
  return true;
}

}  // namespace tarnwick
