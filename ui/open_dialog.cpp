/*
 * Runs Qt's own modal file dialog over the owner with the last host path preselected; an accepted
 * choice replaces both stored names, the host path and FileSystem's Windows form of it, while a
 * cancel or an empty selection changes neither.
 */
#include "ui/open_dialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

#include "platform/file_system.h"

namespace tarnwick {

bool TOpenDialog::Execute() {
  QFileDialog dialog(owner_);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!host_file_.isEmpty()) dialog.selectFile(host_file_);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  host_file_ = chosen.first();
  // Host paths are the system's 8-bit file names.
  file_name_ =
      FileSystem().FromHostPath(QFile::encodeName(host_file_).toStdString());
  return true;
}

}  // namespace tarnwick
