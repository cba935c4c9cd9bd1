#include "engine/unit_finder.h"

#include <algorithm>

#include "project/paths.h"

namespace tarnwick {

namespace {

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

TUnitFinder::TUnitFinder(TFileSystem& fs, const TProjectConfig& config,
                         const std::string& project_dir)
    : fs_(fs), probe_(fs.NewProbe()), project_dir_(project_dir) {
  folders_.push_back(project_dir_);
  for (const std::string& folder : config.unit_path) {
    if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
      folders_.push_back(folder);
  }
}

std::string TUnitFinder::FindUnit(std::string_view name,
                                  std::string_view in_path) {
  if (!in_path.empty()) {
    std::string file = AbsolutePath(in_path, project_dir_);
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
    std::string file = AbsolutePath(n, beside.empty() ? project_dir_ : beside);
    if (probe_->IsFile(file)) return file;
  }
  for (const std::string& folder : folders_) {
    for (const std::string& n : names) {
      std::string file = AbsolutePath(n, folder);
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
