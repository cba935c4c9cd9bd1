// The Free Pascal command line of Run > Compile: Delphi mode, errors,
// warnings and notes, the project's unit and include folders and symbols
// (as the language server's `tarnwick.paths` gives them), and the main
// file. The compiler runs in the project's folder, so the main file is
// named relative to it, and always as "./NAME": a project called "-Fe.dpr"
// is a file to compile, never an option (which would have the compiler
// write its messages to ".dpr").
//
// Pure functions of their arguments.
#ifndef TARNWICK_IDE_COMPILE_COMMAND_H_
#define TARNWICK_IDE_COMPILE_COMMAND_H_

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tarnwick {

// What the compiler is told of the project, beyond its main file.
struct TCompilePaths {
  QStringList unit_folders;     // host paths, in search order
  QStringList include_folders;  // host paths, in search order
  QStringList defines;          // "NAME" or "NAME:=VALUE"
  // The file the project's settings come from; empty when none.
  QString options_file;
};

// The params of the workspace/executeCommand that asks for them.
QJsonObject CompilePathsRequest();

// The answer of `tarnwick.paths`: {"unitPath": [...], "includePath":
// [...], "defines": [...], "optionsFile": "..."}. What is missing, of
// another kind, or empty is left out.
TCompilePaths CompilePathsOf(const QJsonValue& answer);

// `main_file` is the main file's name in the project's folder.
QStringList FpcArguments(const QString& main_file,
                         const TCompilePaths& paths = {});

}  // namespace tarnwick

#endif  // TARNWICK_IDE_COMPILE_COMMAND_H_
