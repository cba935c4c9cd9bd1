#include "ide/compile_command.h"

#include <QJsonArray>

namespace tarnwick {

namespace {

QStringList StringsOf(const QJsonValue& value) {
  QStringList strings;
  for (const QJsonValue& entry : value.toArray()) {
    if (entry.isString() && !entry.toString().isEmpty())
      strings << entry.toString();
  }
  return strings;
}

}  // namespace

QJsonObject CompilePathsRequest() {
  return QJsonObject{{"command", "tarnwick.paths"},
                     {"arguments", QJsonArray()}};
}

TCompilePaths CompilePathsOf(const QJsonValue& answer) {
  const QJsonObject object = answer.toObject();
  TCompilePaths paths;
  paths.unit_folders = StringsOf(object.value("unitPath"));
  paths.include_folders = StringsOf(object.value("includePath"));
  paths.defines = StringsOf(object.value("defines"));
  paths.options_file = object.value("optionsFile").toString();
  return paths;
}

QStringList FpcArguments(const QString& main_file, const TCompilePaths& paths) {
  QStringList arguments = {"-Mdelphi", "-vewn"};
  // Each value rides in the same argument as its option, so none can be
  // taken for an option of its own.
  for (const QString& folder : paths.unit_folders) arguments << "-Fu" + folder;
  for (const QString& folder : paths.include_folders)
    arguments << "-Fi" + folder;
  for (const QString& define : paths.defines) arguments << "-d" + define;
  arguments << "./" + main_file;
  return arguments;
}

}  // namespace tarnwick
