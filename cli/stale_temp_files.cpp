#include "cli/stale_temp_files.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tarnwick {

bool ParseTempFileName(const std::string& name, long* pid) {
  static const std::string kPrefix = ".tarnwick-", kSuffix = ".tmp";
  if (name.size() <= kPrefix.size() + kSuffix.size() ||
      name.compare(0, kPrefix.size(), kPrefix) != 0 ||
      name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) !=
          0) {
    return false;
  }
  const char* digits = name.c_str() + kPrefix.size();
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(digits, &end, 10);
  if (end == digits || *end != '-' || errno != 0 || value <= 0) return false;
  const char* counter = end + 1;
  std::strtoul(counter, &end, 10);
  if (end == counter || std::string(end) != kSuffix) return false;
  *pid = value;
  return true;
}

void RemoveStaleTempFiles(const std::string& host_folder) {
  DIR* dir = opendir(host_folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    long pid = 0;
    if (!ParseTempFileName(entry->d_name, &pid)) continue;
    if (pid == getpid()) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace tarnwick
