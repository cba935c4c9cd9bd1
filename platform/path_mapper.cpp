#include "platform/path_mapper.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace tarnwick {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows drops trailing dots and blanks from every component; a component
// that is only dots and blanks is then empty, except "." and "..".
std::string_view TrimComponent(std::string_view part) {
  if (part == "." || part == "..") return part;
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) {
    part.remove_suffix(1);
  }
  return part;
}

// "//a/./b/../c/" -> "/a/c": the text that drive folders are compared with.
std::string TidyHostPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    size_t start = i;
    while (i < path.size() && path[i] != '/') ++i;
    std::string_view part = path.substr(start, i - start);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string tidy;
  for (std::string_view part : parts) {
    tidy += '/';
    tidy += part;
  }
  return tidy;
}

std::string StripTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string TWinPath::ToString() const {
  std::string text{drive, ':'};
  if (parts.empty()) return text + "\\";
  for (const std::string& part : parts) {
    text += '\\';
    text += part;
  }
  return text;
}

void TidyWinPathInto(std::string_view path, const TWinPath& current_dir,
                     std::string* text) {
  char drive = current_dir.drive;
  bool relative;
  if (path.size() >= 2 && path[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(path[0]))) {
    drive =
        static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
    // "C:name" (and "C:" alone) is relative to the current directory when
    // that is on C:, and to the drive's root otherwise.
    relative =
        (path.empty() || !IsSeparator(path[0])) && drive == current_dir.drive;
  } else {
    relative = path.empty() || !IsSeparator(path[0]);
  }
  text->clear();
  text->push_back(drive);
  text->push_back(':');
  if (relative) {
    for (const std::string& part : current_dir.parts) {
      text->push_back('\\');
      text->append(part);
    }
  }
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    if (start == i) break;
    std::string_view part = TrimComponent(path.substr(start, i - start));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Components hold no separator, so the last one starts after the
      // last backslash.
      if (text->size() > 2) text->resize(text->rfind('\\'));
      continue;
    }
    text->push_back('\\');
    text->append(part);
  }
  if (text->size() == 2) text->push_back('\\');
}

bool IsTidyPart(std::string_view part) {
  return !part.empty() && part != "." && part != ".." &&
         TrimComponent(part) == part;
}

bool IsTidyWinPath(std::string_view path) {
  if (path.size() < 3 || path[0] < 'A' || path[0] > 'Z' || path[1] != ':' ||
      path[2] != '\\') {
    return false;
  }
  if (path.size() == 3) return true;
  // Asked of every path a stamp or a read is asked of: the forbidden bytes
  // by the library's wide search, then one look at the end of each part.
  // A part is tidy when it is not empty and does not end in a dot or a
  // blank, which also rules out "." and "..".
  const char* text = path.data();
  const size_t size = path.size();
  if (std::memchr(text, '/', size) || std::memchr(text, '\0', size))
    return false;
  auto tidy_end = [](char c) { return c != '\\' && c != '.' && c != ' '; };
  size_t at = 3;
  while (const void* found = std::memchr(text + at, '\\', size - at)) {
    const size_t slash =
        static_cast<size_t>(static_cast<const char*>(found) - text);
    if (!tidy_end(text[slash - 1])) return false;
    at = slash + 1;
    if (at == size) return false;
  }
  return tidy_end(text[size - 1]);
}

TWinPath NormalizeWinPath(std::string_view path, const TWinPath& current_dir) {
  // Room for the most the text can take, the current directory and all of
  // `path`, so that it is allocated once.
  std::string text;
  size_t most = 3 + path.size();
  for (const std::string& part : current_dir.parts) most += 1 + part.size();
  text.reserve(most);
  TidyWinPathInto(path, current_dir, &text);
  TWinPath result;
  result.drive = text[0];
  result.parts.reserve(
      static_cast<size_t>(std::count(text.begin() + 3, text.end(), '\\') + 1));
  size_t start = 3;  // past "C:\"
  while (start < text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    result.parts.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return result;
}

TPathMapper::TPathMapper(std::map<char, std::string> drives) {
  for (auto& [letter, folder] : drives) {
    drives_[static_cast<char>(std::toupper(
        static_cast<unsigned char>(letter)))] = StripTrailingSlashes(folder);
  }
}

TPathMapper TPathMapper::FromEnvironment(std::string* default_c_folder) {
  std::map<char, std::string> drives;
  drives.emplace('Z', std::string(1, '/'));
  std::string c_folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    c_folder = std::string(xdg) + "/tarnwick/drive_c";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    c_folder = std::string(home) + "/.local/share/tarnwick/drive_c";
  }
  if (!c_folder.empty()) drives['C'] = c_folder;
  if (const char* table = std::getenv("TARNWICK_DRIVES")) {
    std::string_view rest(table);
    while (!rest.empty()) {
      size_t end = rest.find(';');
      std::string_view entry = rest.substr(0, end);
      rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
      if (entry.size() >= 3 && entry[1] == '=' &&
          std::isalpha(static_cast<unsigned char>(entry[0])) &&
          entry[2] == '/') {
        char letter = static_cast<char>(std::toupper(entry[0]));
        drives[letter] = std::string(entry.substr(2));
        if (letter == 'C') c_folder.clear();
      }
    }
  }
  if (default_c_folder) *default_c_folder = StripTrailingSlashes(c_folder);
  return TPathMapper(std::move(drives));
}

std::optional<std::string> TPathMapper::DriveRoot(char drive) const {
  auto it = drives_.find(
      static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  if (it == drives_.end()) return std::nullopt;
  return it->second;
}

std::string TPathMapper::ToHostPathLexical(const TWinPath& path) const {
  std::optional<std::string> root = DriveRoot(path.drive);
  if (!root) return "";
  std::string host = *root;
  for (const std::string& part : path.parts) {
    if (host.empty() || host.back() != '/') host += '/';
    host += part;
  }
  return host;
}

TWinPath TPathMapper::FromHostPath(std::string_view raw_host_path) const {
  // "/srv/c/../x" is not on a drive at /srv/c, whatever its text begins with.
  std::string tidy = TidyHostPath(raw_host_path);
  std::string_view host_path = tidy;
  char best = 'Z';
  size_t best_length = 0;
  bool found = false;
  for (const auto& [letter, folder] : drives_) {
    bool inside =
        folder == "/" || (host_path.substr(0, folder.size()) == folder &&
                          (host_path.size() == folder.size() ||
                           host_path[folder.size()] == '/'));
    size_t length = folder == "/" ? 0 : folder.size();
    if (inside && (!found || length > best_length)) {
      best = letter;
      best_length = length;
      found = true;
    }
  }
  TWinPath root;
  root.drive = best;
  std::string_view below = found ? host_path.substr(best_length) : host_path;
  // Below the drive's root, whatever `below` starts with.
  std::string rooted = "\\";
  rooted += below;
  return NormalizeWinPath(rooted, root);
}

}  // namespace tarnwick
