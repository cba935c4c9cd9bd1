#include "platform/list_folder.h"

#include <dirent.h>

#include <cstring>

namespace tarnwick {

std::vector<std::string> ListFolder(const std::string& host_folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(host_folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 ||
        std::strcmp(entry->d_name, "..") == 0)
      continue;
    names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace tarnwick
