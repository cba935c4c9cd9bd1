#include "ui/text.h"

#include <QByteArray>

#include "platform/cp1252.h"
#include "platform/upcase.h"

namespace tarnwick {

QString ToQString(std::string_view text) {
  if (IsValidUtf8(text)) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  QChar* out = result.data();
  for (unsigned char byte : text) {
    *out++ = QChar(Cp1252Char(byte));
  }
  return result;
}

std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tarnwick
