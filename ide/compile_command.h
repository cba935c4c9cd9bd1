// The Free Pascal command line of Run > Compile: Delphi mode, errors,
// warnings and notes, every folder of the project's search path for units
// and include files, and the main file. The compiler runs in the
// project's folder, so the main file is named relative to it, and always
// as "./NAME": a project called "-Fe.dpr" is a file to compile, never an
// option (which would have the compiler write its messages to ".dpr").
//
// A pure function of its arguments.
#ifndef TARNWICK_IDE_COMPILE_COMMAND_H_
#define TARNWICK_IDE_COMPILE_COMMAND_H_

#include <QString>
#include <QStringList>

namespace tarnwick {

// `main_file` is the main file's name in the project's folder.
QStringList FpcArguments(const QString& main_file,
                         const QStringList& search_folders);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_COMPILE_COMMAND_H_
