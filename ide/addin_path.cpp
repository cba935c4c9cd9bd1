#include "ide/addin_path.h"

#include <QDir>
#include <QFileInfo>

#ifndef TARNWICK_PRIVATE_LIB_DIR
#define TARNWICK_PRIVATE_LIB_DIR "../lib/tarnwick"
#endif

namespace tarnwick {

const char kPrivateLibraryFolder[] = TARNWICK_PRIVATE_LIB_DIR;

QString AddInPathFor(const QString& program_folder,
                     const QString& private_folder) {
  const QDir program(program_folder);
  const QString installed = program.filePath(private_folder);
  if (!private_folder.isEmpty() && QFileInfo(installed).isDir()) {
    return QDir::cleanPath(QDir(installed).filePath("libtarnwick.so"));
  }
  return QDir::cleanPath(program.filePath("../lib/libtarnwick.so"));
}

}  // namespace tarnwick
