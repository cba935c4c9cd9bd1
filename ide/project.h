// The IDE's current project: its main file (".dpr"), whose folder becomes
// the process's current directory when it opens, as the add-in expects.
// Plain value state, owned by the main window.
#ifndef TARNWICK_IDE_PROJECT_H_
#define TARNWICK_IDE_PROJECT_H_

#include <QString>
#include <string>

namespace tarnwick {

class TIdeProject {
 public:
  // Makes the file at `host_path` the project and its folder the current
  // directory. False, with a message for the user in `error`, when the
  // file is missing, unreadable or no text, or its folder cannot be made
  // current; the project and the current directory are then unchanged.
  bool Open(const QString& host_path, QString* error);
  void Close();

  bool IsOpen() const { return !host_path_.isEmpty(); }
  // Absolute host path; empty when no project is open.
  const QString& HostPath() const { return host_path_; }
  // The Windows form the add-in reads ("Z:\home\me\App.dpr"); empty when no
  // project is open.
  const std::string& WindowsName() const { return windows_name_; }
  QString Folder() const;
  QString BaseName() const;

 private:
  QString host_path_;
  std::string windows_name_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_PROJECT_H_
