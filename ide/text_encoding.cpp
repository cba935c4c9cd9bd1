#include "ide/text_encoding.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/text_decode.h"
#include "platform/upcase.h"

namespace tarnwick {
namespace {

// The one decoder, which keeps a leading byte order mark as a character:
// the editor saves it again, and line 1's byte columns stay those of the
// file. `is_utf8` says which reading was taken.
QString Decode(std::string_view bytes, bool* is_utf8 = nullptr) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  text.truncate(static_cast<qsizetype>(DecodeTextInto(
      bytes, reinterpret_cast<char16_t*>(text.data()), is_utf8)));
  return text;
}

// The UTF-8 length of the character that starts at `line[i]`, and how many
// UTF-16 units it takes.
void Utf8Char(QStringView line, qsizetype i, int* bytes, int* units) {
  const char16_t c = line[i].unicode();
  *units = 1;
  if (c < 0x80) {
    *bytes = 1;
  } else if (c < 0x800) {
    *bytes = 2;
  } else if (QChar::isHighSurrogate(c) && i + 1 < line.size() &&
             line[i + 1].isLowSurrogate()) {
    *bytes = 4;
    *units = 2;
  } else if (QChar::isSurrogate(c)) {
    *bytes = 1;  // a lone surrogate is written as "?"
  } else {
    *bytes = 3;
  }
}

std::string_view FirstLineEnd(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') return "\n";
    if (bytes[i] == '\r') {
      return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? "\r\n" : "\r";
    }
  }
  return "\r\n";
}

}  // namespace

QString DecodeText(std::string_view bytes) { return Decode(bytes); }

bool LooksBinary(std::string_view bytes) {
  return bytes.find('\0') != std::string_view::npos;
}

TFileFormat FormatOf(std::string_view bytes) {
  TFileFormat format;
  format.encoding =
      IsValidUtf8(bytes) ? TEncoding::kUtf8 : TEncoding::kWindows1252;
  format.line_end = FirstLineEnd(bytes);
  return format;
}

size_t LongestLine(std::string_view bytes) {
  size_t longest = 0;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      longest = std::max(longest, i - start);
      start = i + 1;
    }
  }
  return std::max(longest, bytes.size() - start);
}

TDecodedText DecodeFileText(std::string_view bytes) {
  TDecodedText decoded;
  decoded.format.line_end = FirstLineEnd(bytes);
  // Line ends become '\n' before decoding: they are ASCII in both.
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      lines += '\n';
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      lines += bytes[i];
    }
  }
  // Line ends are ASCII in both readings, so they cannot change the
  // verdict on the encoding.
  bool is_utf8 = false;
  decoded.text = Decode(lines, &is_utf8);
  decoded.format.encoding =
      is_utf8 ? TEncoding::kUtf8 : TEncoding::kWindows1252;
  return decoded;
}

std::string EncodeFileText(QStringView text, const TFileFormat& format,
                           QString* unencodable) {
  if (unencodable) unencodable->clear();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  auto flag = [&](QStringView bad) {
    if (unencodable && unencodable->isEmpty()) *unencodable = bad.toString();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == '\n') {
      bytes += format.line_end;
    } else if (format.encoding == TEncoding::kUtf8) {
      int length, units;
      Utf8Char(text, i, &length, &units);
      if (units == 1 && QChar::isSurrogate(c)) {
        flag(text.mid(i, 1));
        bytes += '?';
      } else {
        bytes += text.mid(i, units).toUtf8().toStdString();
        i += units - 1;
      }
    } else {
      const int byte = Cp1252Byte(c);
      if (byte < 0) {
        const int units = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                                  text[i + 1].isLowSurrogate()
                              ? 2
                              : 1;
        flag(text.mid(i, units));
        i += units - 1;
      }
      bytes += byte < 0 ? '?' : static_cast<char>(byte);
    }
  }
  return bytes;
}

int EncodedLength(QStringView line, TEncoding encoding) {
  if (encoding == TEncoding::kWindows1252) {
    int length = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
      // A pair the code page cannot hold is written as one "?".
      if (line[i].isHighSurrogate() && i + 1 < line.size() &&
          line[i + 1].isLowSurrogate()) {
        ++i;
      }
      ++length;
    }
    return length;
  }
  int length = 0;
  for (qsizetype i = 0; i < line.size();) {
    int bytes, units;
    Utf8Char(line, i, &bytes, &units);
    length += bytes;
    i += units;
  }
  return length;
}

qsizetype CharIndexOfByteColumn(QStringView line, int column,
                                TEncoding encoding) {
  int at = 0;
  for (qsizetype i = 0; i < line.size();) {
    int bytes = 1, units = 1;
    if (encoding == TEncoding::kUtf8) {
      Utf8Char(line, i, &bytes, &units);
    } else if (line[i].isHighSurrogate() && i + 1 < line.size() &&
               line[i + 1].isLowSurrogate()) {
      units = 2;
    }
    if (column < at + bytes) return i;
    at += bytes;
    i += units;
  }
  return line.size();
}

}  // namespace tarnwick
