#include "engine/project_bounds.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool EndsWithLpk(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return ext == ".lpk";
}

}  // namespace

TProjectBounds::TProjectBounds(const TExactProject& project)
    : fs_(project.finder->file_system()) {
  for (const std::string& folder : project.finder->folders()) {
    std::string real = fs_.RealPath(folder);
    if (std::find(folders_.begin(), folders_.end(), real) == folders_.end())
      folders_.push_back(std::move(real));
  }
  // The packages whose settings were read, the project's own file apart
  // (a package opened as the project is the project).
  const std::string own = fs_.RealPath(project.project_file);
  for (const std::string& host : project.config.read_from) {
    if (!EndsWithLpk(host)) continue;
    const std::string real = fs_.RealPath(fs_.FromHostPath(host));
    if (real == own) continue;
    const size_t slash = real.rfind('\\');
    if (slash != std::string::npos)
      package_folders_.push_back(real.substr(0, slash));
  }
  for (const TWalkUnit& unit : project.walk.units) {
    for (const auto* clause :
         {&unit.interface_uses, &unit.implementation_uses}) {
      for (const TUsesEntry& entry : *clause) {
        if (entry.in_path.empty()) continue;
        const std::string& name = project.walk.UnitNameOf(entry.name);
        for (const TWalkUnit& named : project.walk.units) {
          if (named.name == name)
            named_units_.push_back(fs_.RealPath(named.path));
        }
      }
    }
  }
}

bool TProjectBounds::InFolder(const std::string& real,
                              const std::string& folder) const {
  // Compared as spelled: after links are followed both sides are spelled
  // as on the host, and two names that differ in letter case are two
  // folders there.
  if (folder.empty() || real.compare(0, folder.size(), folder) != 0)
    return false;
  return folder.back() == '\\' || real.size() == folder.size() ||
         real[folder.size()] == '\\';
}

bool TProjectBounds::Contains(const std::string& path) const {
  const std::string real = fs_.RealPath(path);
  for (const std::string& folder : folders_) {
    if (InFolder(real, folder)) return true;
  }
  return false;
}

bool TProjectBounds::Owns(const std::string& path) const {
  const std::string real = fs_.RealPath(path);
  if (std::find(named_units_.begin(), named_units_.end(), real) !=
      named_units_.end())
    return true;
  for (const std::string& folder : package_folders_) {
    if (InFolder(real, folder)) return false;
  }
  return Contains(path);
}

}  // namespace tarnwick
