/*
 * ToQString makes a QString of one UTF-16 unit per input byte, which is enough for either
 * decoding. DecodeTextInto fills it, and the string is then cut to the count that call returns.
 */
#include "ui/text.h"

#include <QByteArray>

#include "platform/text_decode.h"

namespace tarnwick {

QString ToQString(std::string_view text) {
  QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
  result.truncate(static_cast<qsizetype>(
      DecodeTextInto(text, reinterpret_cast<char16_t*>(result.data()))));
  return result;
}

std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace tarnwick
