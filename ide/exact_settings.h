// The project's settings for the tarnwick command's exact mode: the
// symbols to define and the target whose predefined symbols hold. They are
// kept beside the project in "<project name>.tarnwick", a text file of
// "define=NAME" (or "define=NAME=VALUE") and "target=T" lines, written
// atomically by the settings dialog only, and read and written as the
// program's own file, like the unit cache: a link in its place is
// replaced, not followed, and only a regular file is read, a small part of
// it at most. The project's own files are never written.
//
// Plain value state; TExactSettingsDialog edits one.
#ifndef TARNWICK_IDE_EXACT_SETTINGS_H_
#define TARNWICK_IDE_EXACT_SETTINGS_H_

#include <QString>
#include <QStringList>

namespace tarnwick {

struct TExactSettings {
  static constexpr qsizetype kMaxSettingsSize = 1 << 20;

  QStringList defines;  // "NAME" or "NAME=VALUE"
  QString target;       // empty: the tool's default

  // The settings file of the project at `project_path`.
  static QString FileOf(const QString& project_path);
  // Reads the file; a missing file gives the defaults. Lines it does not
  // know are skipped, so a damaged file still opens, and only its first
  // kMaxSettingsSize bytes are read. False, with the reason in `error`,
  // when the file exists and cannot be read or is no regular file (a FIFO
  // is refused at once, never waited on).
  bool Load(const QString& file, QString* error);
  // Writes the file atomically; a symbolic link in its place is replaced
  // by the file, never written through. False with the reason in `error`.
  bool Save(const QString& file, QString* error) const;
  // The options they give `tarnwick units --exact`.
  QStringList Arguments() const;

  bool operator==(const TExactSettings&) const = default;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EXACT_SETTINGS_H_
