#include "pascal/unit_finder.h"

#include "platform/path_mapper.h"
#include "platform/profile.h"

namespace tarnwick {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// The folder part of a Windows path, without its last separator.
std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return std::string();
  // "C:\App.dpr" lies in the drive's root, "C:\".
  return path.substr(0, cut == 2 && path[1] == ':' ? cut + 1 : cut);
}

bool HasExtension(std::string_view name) {
  size_t slash = name.find_last_of("\\/");
  size_t dot = name.rfind('.');
  return dot != std::string_view::npos &&
         (slash == std::string_view::npos || dot > slash);
}

// Exact mode follows the compiler's own lookup, which is a different rule
// from the add-in's (UnitExtensions() in parser/resolve.h): these lists are
// exact mode's alone.
constexpr const char* kExactUnitExtensions[] = {".pas", ".pp", ".dpr"};
constexpr const char* kExactIncludeExtensions[] = {".inc", ".pp", ".pas"};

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

TUnitFinder::TUnitFinder(TFileSystem& fs, const std::string& project_file,
                         const TWarningSink& warn)
    : fs_(fs), probe_(fs.NewProbe()) {
  project_dir_ = FolderOf(project_file);
  folders_.push_back(project_dir_);
  // The options file shares the project's base name (up to its first dot).
  std::string file = project_file.substr(project_file.find_last_of("\\/") + 1);
  std::string options = project_dir_;
  if (options.back() != '\\') options += '\\';
  options += file.substr(0, file.find('.')) + ".DOF";
  if (probe_->IsFile(options)) {
    std::string text;
    if (!fs_.ReadFile(options, &text)) {
      if (warn) warn(fs_.ToHostPath(options), 1, "options file cannot be read");
    } else {
      std::string value = ProfileStringFromText(
          text, "Directories", "SearchPath", "", text.size() + 1);
      for (const std::string& entry : SplitSearchPath(value))
        folders_.push_back(Absolute(entry, project_dir_));
    }
  }
  folders_.push_back(probe_->CurrentDir());
}

std::string TUnitFinder::Absolute(std::string_view path,
                                  const std::string& base) const {
  TWinPath base_path = NormalizeWinPath(base, TWinPath{});
  return NormalizeWinPath(path, base_path).ToString();
}

std::string TUnitFinder::FindUnit(std::string_view name,
                                  std::string_view in_path) {
  if (!in_path.empty()) {
    std::string file = Absolute(in_path, project_dir_);
    if (probe_->IsFile(file)) return file;
  }
  for (const std::string& folder : folders_) {
    std::string base = folder;
    if (base.empty() || base.back() != '\\') base += '\\';
    base += name;
    for (const char* ext : kExactUnitExtensions) {
      std::string file = base + ext;
      if (probe_->IsFile(file)) return file;
    }
  }
  return "";
}

std::string TUnitFinder::FindInclude(const std::string& includer,
                                     std::string_view name) {
  std::vector<std::string> names;
  if (HasExtension(name)) {
    names.emplace_back(name);
  } else {
    for (const char* ext : kExactIncludeExtensions)
      names.push_back(std::string(name) + ext);
  }
  std::string beside = FolderOf(includer);
  for (const std::string& n : names) {
    std::string file = Absolute(n, beside.empty() ? project_dir_ : beside);
    if (probe_->IsFile(file)) return file;
  }
  for (const std::string& folder : folders_) {
    for (const std::string& n : names) {
      std::string file = Absolute(n, folder);
      if (probe_->IsFile(file)) return file;
    }
  }
  return "";
}

bool TUnitFinder::ReadFile(const std::string& path, std::string* contents) {
  return fs_.ReadFile(path, contents);
}

std::string TUnitFinder::HostPath(const std::string& path) {
  std::string host = fs_.ToHostPath(path);
  return host.empty() ? path : host;
}

}  // namespace tarnwick
