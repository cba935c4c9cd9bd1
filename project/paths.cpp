#include "project/paths.h"

#include "platform/path_mapper.h"

namespace tarnwick {

std::string FolderOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos) return std::string();
  return std::string(
      path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
  out += name;
  return out;
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
  TWinPath base_path = NormalizeWinPath(base, TWinPath{});
  return NormalizeWinPath(path, base_path).ToString();
}

std::string_view FileNameOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

std::string ExtensionOf(std::string_view path) {
  std::string_view name = FileNameOf(path);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string ext(name.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

}  // namespace tarnwick
