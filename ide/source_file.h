// Reading a source file for the IDE: the whole file, checked to be text.
// Shared by the editor tabs and the project, which both refuse a file that
// is missing, a folder, unreadable, or binary, with the reason in words.
#ifndef TARNWICK_IDE_SOURCE_FILE_H_
#define TARNWICK_IDE_SOURCE_FILE_H_

#include <QString>
#include <string>

namespace tarnwick {

// Reads the file at `host_path` into `bytes`. False, with the reason for
// the user in `reason` ("no such file", "it is not a text file", ...), when
// it cannot be read or holds a NUL byte.
bool ReadTextFile(const QString& host_path, std::string* bytes,
                  QString* reason);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_SOURCE_FILE_H_
