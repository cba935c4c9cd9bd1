#include "ide/project.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <string>

#include "ide/source_file.h"
#include "platform/file_system.h"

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

}  // namespace tarnwick
