#include "ide/project.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <exception>
#include <string>

#include "ide/source_file.h"
#include "platform/file_system.h"
#include "platform/profile.h"

namespace tarnwick {

bool TIdeProject::Open(const QString& host_path, QString* error) {
  const QFileInfo info(host_path);
  const QString path = info.absoluteFilePath();
  const QString opening = "Cannot open project \"" + path + "\": ";
  std::string bytes;
  QString reason;
  if (!ReadTextFile(path, &bytes, &reason)) {
    *error = opening + reason + ".";
    return false;
  }
  const std::string folder = FileSystem().FromHostPath(
      info.absoluteDir().absolutePath().toStdString());
  try {
    FileSystem().SetCurrentDir(folder);
  } catch (const std::exception& failure) {
    *error = opening + QString::fromStdString(failure.what());
    return false;
  }
  host_path_ = path;
  windows_name_ = FileSystem().FromHostPath(path.toStdString());
  return true;
}

void TIdeProject::Close() {
  host_path_.clear();
  windows_name_.clear();
}

QString TIdeProject::Folder() const {
  return IsOpen() ? QFileInfo(host_path_).absolutePath() : QString();
}

QString TIdeProject::BaseName() const {
  return IsOpen() ? QFileInfo(host_path_).completeBaseName() : QString();
}

QString TIdeProject::OptionsFile() const {
  if (!IsOpen()) return {};
  const QString wanted = BaseName() + ".dof";
  for (const QString& name : QDir(Folder()).entryList(QDir::Files)) {
    if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
      return QDir(Folder()).filePath(name);
    }
  }
  return {};
}

QStringList TIdeProject::SearchFolders() const {
  const QString options = OptionsFile();
  if (options.isEmpty()) return {};
  const std::string value =
      GetPrivateProfileString("Directories", "SearchPath", "",
                              FileSystem().FromHostPath(options.toStdString()));
  QStringList folders;
  for (QString part : QString::fromStdString(value).split(
           QRegularExpression("[;,]"), Qt::SkipEmptyParts)) {
    part = part.trimmed();
    if (part.isEmpty()) continue;
    // A relative folder counts from the project's, like the add-in's walk.
    const std::string windows =
        part.size() > 1 && part[1] == ':'
            ? part.toStdString()
            : FileSystem().FromHostPath(Folder().toStdString()) + "\\" +
                  part.toStdString();
    const QString host =
        QString::fromStdString(FileSystem().ToHostPath(windows));
    if (!host.isEmpty() && QFileInfo(host).isDir()) folders << host;
  }
  return folders;
}

}  // namespace tarnwick
