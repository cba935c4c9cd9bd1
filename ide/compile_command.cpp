#include "ide/compile_command.h"

namespace tarnwick {

QStringList FpcArguments(const QString& main_file,
                         const QStringList& search_folders) {
  QStringList arguments = {"-Mdelphi", "-vewn"};
  for (const QString& folder : search_folders) {
    arguments << "-Fu" + folder << "-Fi" + folder;
  }
  arguments << "./" + main_file;
  return arguments;
}

}  // namespace tarnwick
