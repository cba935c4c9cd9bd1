// A source file's text as the editor holds it, and the file's own form:
// its encoding and its line end. The editor works on QString lines; the
// host contract counts bytes of the file as saved. These pure functions
// turn one into the other, so that a byte column or offset still names the
// right character when UTF-8 characters of several bytes come before it.
//
// The encoding is UTF-8 when the file's bytes are valid UTF-8, otherwise
// Windows-1252. The line end is the file's first one (CR LF, LF or CR); a
// file without any gets CR LF, the Pascal tools' own. Every kind of line
// end reads as a line break; saving writes the file's line end throughout.
#ifndef TARNWICK_IDE_TEXT_ENCODING_H_
#define TARNWICK_IDE_TEXT_ENCODING_H_

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace tarnwick {

enum class TEncoding { kUtf8, kWindows1252 };

struct TFileFormat {
  TEncoding encoding = TEncoding::kUtf8;
  std::string line_end = "\r\n";
};

struct TDecodedText {
  QString text;  // lines joined by '\n'
  TFileFormat format;
};

// True when the bytes hold a NUL: such a file is no source text.
bool LooksBinary(std::string_view bytes);

TDecodedText DecodeFileText(std::string_view bytes);

// The form DecodeFileText finds, without decoding the text.
TFileFormat FormatOf(std::string_view bytes);

// The length in bytes of the longest line (any kind of line end counts).
size_t LongestLine(std::string_view bytes);

// Decodes a text by its own bytes: UTF-8 when valid, else Windows-1252.
QString DecodeText(std::string_view bytes);

// The file's bytes for `text`. A character the encoding cannot hold is
// written as "?" and, when `unencodable` is given, the first such character
// is put there (it stays empty when all fit).
std::string EncodeFileText(QStringView text, const TFileFormat& format,
                           QString* unencodable = nullptr);

// The number of bytes `line` (no line end in it) takes in `encoding`.
int EncodedLength(QStringView line, TEncoding encoding);

// The index into `line` of the character at the 0-based byte column
// `column`: a column inside a character of several bytes names that
// character; a column past the end gives the line's length.
qsizetype CharIndexOfByteColumn(QStringView line, int column,
                                TEncoding encoding);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_TEXT_ENCODING_H_
