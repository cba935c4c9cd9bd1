#include "ide/exact_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarnwick {
namespace {

// A name the command line can take as one word.
bool IsSymbol(const QString& text) {
  if (text.isEmpty() || text.startsWith('-') || text.contains('\n')) {
    return false;
  }
  const QString name = text.section('=', 0, 0).trimmed();
  if (name.isEmpty()) return false;
  for (QChar c : name) {
    if (!c.isLetterOrNumber() && c != '_') return false;
  }
  return true;
}

}  // namespace

QString TExactSettings::FileOf(const QString& project_path) {
  const QFileInfo info(project_path);
  return info.dir().filePath(info.completeBaseName() + ".tarnwick");
}

bool TExactSettings::Load(const QString& file, QString* error) {
  *this = TExactSettings();
  QFile in(file);
  if (!in.exists()) return true;
  if (!in.open(QIODevice::ReadOnly)) {
    *error = "Cannot read " + file + ": " + in.errorString();
    return false;
  }
  // A settings file is small; a huge one is not ours.
  const QByteArray bytes = in.read(1 << 20);
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype equals = line.indexOf('=');
    if (line.startsWith('#') || equals < 0) continue;
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == "define" && IsSymbol(value)) {
      defines << value;
    } else if (key == "target" && !value.startsWith('-')) {
      target = value;
    }
  }
  return true;
}

bool TExactSettings::Save(const QString& file, QString* error) const {
  QByteArray bytes = "# Tarnwick IDE: the exact mode's symbols and target.\n";
  for (const QString& define : defines) {
    if (IsSymbol(define)) bytes += "define=" + define.trimmed().toUtf8() + "\n";
  }
  if (!target.isEmpty()) bytes += "target=" + target.toUtf8() + "\n";
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
      !out.commit()) {
    *error = "Cannot create file " + file + ": " + out.errorString();
    return false;
  }
  return true;
}

QStringList TExactSettings::Arguments() const {
  QStringList arguments;
  for (const QString& define : defines) {
    if (IsSymbol(define)) arguments << "--define" << define.trimmed();
  }
  if (!target.isEmpty()) arguments << "--target" << target;
  return arguments;
}

}  // namespace tarnwick
