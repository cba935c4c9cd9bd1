#include "platform/cache_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace tarnwick {

std::string UserCacheFolder(bool create) {
  std::string folder;
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    folder = std::string(xdg) + "/tarnwick";
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    folder = std::string(home) + "/.cache/tarnwick";
  }
  if (create) {
    mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
  }
  return folder;
}

std::string ProgramStamp() {
  struct stat st;
  if (stat("/proc/self/exe", &st) != 0) return "";
  return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
         std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) +
         "." + std::to_string(st.st_mtim.tv_nsec);
}

}  // namespace tarnwick
