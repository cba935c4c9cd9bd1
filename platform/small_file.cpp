#include "platform/small_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace tarnwick {

TSmallFileStatus ReadSmallFile(const std::string& host_path, size_t cap,
                               std::string* contents, std::string* error) {
  contents->clear();
  const int fd =
      ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TSmallFileStatus::kMissing;
    *error = std::strerror(errno);
    return TSmallFileStatus::kFailed;
  }
  struct stat info;
  TSmallFileStatus status = TSmallFileStatus::kRead;
  if (::fstat(fd, &info) != 0) {
    *error = std::strerror(errno);
    status = TSmallFileStatus::kFailed;
  } else if (!S_ISREG(info.st_mode)) {
    status = TSmallFileStatus::kNotRegular;
  } else if (static_cast<uint64_t>(info.st_size) > cap) {
    status = TSmallFileStatus::kTooLarge;
  } else {
    // The file may grow meanwhile: read up to one byte past the cap.
    contents->resize(cap + 1);
    size_t done = 0;
    while (done < contents->size()) {
      const ssize_t n =
          ::read(fd, contents->data() + done, contents->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = std::strerror(errno);
        status = TSmallFileStatus::kFailed;
        break;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    contents->resize(status == TSmallFileStatus::kRead ? done : 0);
    if (done > cap) {
      contents->clear();
      status = TSmallFileStatus::kTooLarge;
    }
  }
  ::close(fd);
  return status;
}

}  // namespace tarnwick
