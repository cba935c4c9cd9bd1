#include "project/paths.h"

#include <cctype>

#include "platform/path_mapper.h"

namespace tarnwick {

std::string FolderOf(std::string_view path) {
  return std::string(FolderPartOf(path));
}

std::string_view FolderPartOf(std::string_view path) {
  // From the end by hand: asked for every include of every unit, and a
  // search for either of two characters costs several times more.
  size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != '/') --cut;
  if (cut == 0) return {};
  --cut;
  return path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut);
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A relative path of plain parts ("src/unit1.pas"), with no drive.
bool IsPlainRelative(std::string_view path) {
  if (path.empty() || IsSeparator(path[0]) ||
      path.find(':') != std::string_view::npos)
    return false;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    const std::string_view part = path.substr(start, i - start);
    if (!IsTidyPart(part) || part.find('\0') != std::string_view::npos)
      return false;
    start = i + 1;
  }
  return true;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
  out += name;
  return out;
}

std::string AbsolutePath(std::string_view path, std::string_view base) {
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(path[0]));
  std::string text;
  // "C:\..." needs nothing of the base.
  if (drive && path.size() >= 3 && (path[2] == '\\' || path[2] == '/')) {
    TidyWinPathInto(path, TWinPath{}, &text);
    return text;
  }
  // A plain relative path, as a project file's are, is tidied once joined
  // to the tidy base: the same text, without splitting the base into parts
  // for each of a package's thousands of files.
  const bool rooted =
      drive || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
  if (!rooted && IsTidyWinPath(base) && IsPlainRelative(path)) {
    // The common case of a project file's own names: tidy already once
    // joined, as a package's thousands of files are.
    text.reserve(base.size() + 1 + path.size());
    text = base;
    if (text.back() != '\\') text += '\\';
    for (char c : path) text += c == '/' ? '\\' : c;
    return text;
  }
  if (!rooted) {
    std::string joined;
    TidyWinPathInto(base, TWinPath{}, &joined);
    if (std::isalpha(static_cast<unsigned char>(joined[0]))) {
      joined += '\\';
      joined += path;
      TidyWinPathInto(joined, TWinPath{}, &text);
      return text;
    }
  }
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
