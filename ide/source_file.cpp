#include "ide/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "ide/text_encoding.h"

namespace tarnwick {

bool ReadTextFile(const QString& host_path, std::string* bytes,
                  QString* reason) {
  bytes->clear();
  const QFileInfo info(host_path);
  if (!info.exists()) {
    *reason = "no such file";
    return false;
  }
  if (info.isDir()) {
    *reason = "it is a folder";
    return false;
  }
  // O_NONBLOCK: a FIFO must not hang the IDE; it is refused below, as is
  // every other special file (a device never ends).
  const int fd = open(host_path.toLocal8Bit().constData(),
                      O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *reason = "it is not a regular file";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      *reason = "it could not be read";
      bytes->clear();
      return false;
    }
    if (got == 0) break;
    bytes->append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (LooksBinary(*bytes)) {
    *reason = "it is not a text file";
    bytes->clear();
    return false;
  }
  return true;
}

}  // namespace tarnwick
