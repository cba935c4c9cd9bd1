#include "engine/project_bounds.h"

#include <algorithm>

namespace tarnwick {

TProjectBounds::TProjectBounds(const TExactProject& project)
    : fs_(project.finder->file_system()) {
  for (const std::string& folder : project.finder->folders()) {
    std::string real = fs_.RealPath(folder);
    if (std::find(folders_.begin(), folders_.end(), real) == folders_.end())
      folders_.push_back(std::move(real));
  }
}

bool TProjectBounds::Contains(const std::string& path) const {
  // Compared as spelled: after links are followed both sides are spelled
  // as on the host, and two names that differ in letter case are two
  // folders there.
  const std::string real = fs_.RealPath(path);
  for (const std::string& folder : folders_) {
    if (folder.empty() || real.compare(0, folder.size(), folder) != 0) continue;
    if (folder.back() == '\\' || real.size() == folder.size() ||
        real[folder.size()] == '\\')
      return true;
  }
  return false;
}

}  // namespace tarnwick
