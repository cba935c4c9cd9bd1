#include "ide/exact_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace tarnwick {
namespace {

// A name the command line can take as one word.
bool IsSymbol(const QString& text) {
  if (text.isEmpty() || text.startsWith('-') || text.contains('\n')) {
    return false;
  }
  const QString name = text.section('=', 0, 0).trimmed();
  if (name.isEmpty()) return false;
  for (QChar c : name) {
    if (!c.isLetterOrNumber() && c != '_') return false;
  }
  return true;
}

}  // namespace

QString TExactSettings::FileOf(const QString& project_path) {
  const QFileInfo info(project_path);
  return info.dir().filePath(info.completeBaseName() + ".tarnwick");
}

bool TExactSettings::Load(const QString& file, QString* error) {
  *this = TExactSettings();
  const QByteArray name = QFile::encodeName(file);
  // Without O_NONBLOCK a FIFO in the file's place would hold the window in
  // open() until some writer came; only a regular file is read.
  const int fd =
      open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    *error =
        "Cannot read " + file + ": " + QString::fromLocal8Bit(strerror(errno));
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *error = "Cannot read " + file + ": not a regular file";
    return false;
  }
  // A settings file is small; a huge one is not ours: its start is enough.
  QByteArray bytes(kMaxSettingsSize, '\0');
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  bytes.truncate(got);
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype equals = line.indexOf('=');
    if (line.startsWith('#') || equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == "define" && IsSymbol(value)) {
      defines << value;
    } else if (key == "target" && !value.startsWith('-')) {
      target = value;
    }
  }
  return true;
}

bool TExactSettings::Save(const QString& file, QString* error) const {
  std::string bytes = "# Tarnwick IDE: the exact mode's symbols and target.\n";
  for (const QString& define : defines) {
    if (IsSymbol(define))
      bytes += "define=" + define.trimmed().toStdString() + "\n";
  }
  if (!target.isEmpty()) bytes += "target=" + target.toStdString() + "\n";
  // The IDE's own file, written as the unit cache is: atomically, and a
  // symbolic link in its place is replaced, never written through, so a
  // project cannot make the IDE overwrite a file outside it.
  TFileSystem::TWriteOptions options;
  options.replace_link = true;
  TFileSystem& fs = FileSystem();
  const TFileSystem::TWriteResult result = fs.WriteFileWith(
      fs.FromHostPath(QFile::encodeName(file).toStdString()), bytes, options);
  if (result.status != TFileSystem::TWriteStatus::kWritten) {
    *error = "Cannot create file " + file + ": " +
             QString::fromLocal8Bit(strerror(result.error));
    return false;
  }
  return true;
}

QStringList TExactSettings::Arguments() const {
  QStringList arguments;
  for (const QString& define : defines) {
    if (IsSymbol(define)) arguments << "--define" << define.trimmed();
  }
  if (!target.isEmpty()) arguments << "--target" << target;
  return arguments;
}

}  // namespace tarnwick
