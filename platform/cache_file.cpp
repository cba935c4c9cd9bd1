#include "platform/cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace tarnwick {

bool ReadCacheFile(const std::string& host_path, size_t max_size,
                   std::string* data) {
  data->clear();
  const int fd = open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW |
                                             O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) <= max_size;
  if (ok) {
    // One byte more than the size: a file that grew meanwhile is refused.
    data->resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    while (got < data->size()) {
      const ssize_t n = read(fd, data->data() + got, data->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == static_cast<size_t>(st.st_size);
    data->resize(ok ? got : 0);
  }
  close(fd);
  return ok;
}

bool WriteCacheFile(const std::string& host_path, std::string_view data) {
  const size_t slash = host_path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= host_path.size()) return false;
  mkdir(host_path.substr(0, slash).c_str(), 0700);
  std::string temp = host_path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), host_path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tarnwick
