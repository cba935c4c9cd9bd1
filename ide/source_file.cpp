#include "ide/source_file.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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
  errno = 0;
  std::ifstream in(host_path.toStdString(), std::ios::binary);
  if (!in) {
    *reason = QString::fromLocal8Bit(std::strerror(errno ? errno : EACCES));
    return false;
  }
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    *reason = "it could not be read";
    bytes->clear();
    return false;
  }
  if (LooksBinary(*bytes)) {
    *reason = "it is not a text file";
    bytes->clear();
    return false;
  }
  return true;
}

}  // namespace tarnwick
