// Decoding and encoding a source file's text, and byte columns in lines of
// characters of several bytes.
#include "ide/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

TEST(FileText, ReadsAndWritesBackEveryFileAsItWas) {
  struct Case {
    const char* label;
    std::string bytes;
    TEncoding encoding;
    std::string line_end;
    QString text;
  };
  const Case cases[] = {
      {"UTF-8, CR LF", "unit A;\r\n// \xC3\xA9t\xC3\xA9\r\n", TEncoding::kUtf8,
       "\r\n", QString::fromUtf8("unit A;\n// été\n")},
      {"UTF-8, LF", "a\nb", TEncoding::kUtf8, "\n", "a\nb"},
      {"CR alone", "a\rb\r", TEncoding::kUtf8, "\r", "a\nb\n"},
      {"Windows-1252", "caf\xE9\r\n\x80\x81", TEncoding::kWindows1252, "\r\n",
       QString::fromUtf8("café\n€\xC2\x81")},
      {"no line end at all", "x", TEncoding::kUtf8, "\r\n", "x"},
      {"byte order mark kept", "\xEF\xBB\xBFx\n", TEncoding::kUtf8, "\n",
       QChar(0xFEFF) + QString("x\n")},
      {"four-byte character", "\xF0\x9F\x98\x80!", TEncoding::kUtf8, "\r\n",
       QString::fromUtf8("\xF0\x9F\x98\x80!")},
  };
  for (const Case& c : cases) {
    const TDecodedText decoded = DecodeFileText(c.bytes);
    EXPECT_EQ(decoded.text, c.text) << c.label;
    EXPECT_EQ(decoded.format.encoding, c.encoding) << c.label;
    EXPECT_EQ(decoded.format.line_end, c.line_end) << c.label;
    QString unencodable;
    EXPECT_EQ(EncodeFileText(decoded.text, decoded.format, &unencodable),
              c.bytes)
        << c.label;
    EXPECT_TRUE(unencodable.isEmpty()) << c.label;
  }
}

TEST(FileText, NamesACharacterTheCodePageCannotHold) {
  QString unencodable;
  const TFileFormat cp1252{TEncoding::kWindows1252, "\r\n"};
  EXPECT_EQ(EncodeFileText(QString::fromUtf8("a\xE2\x88\x80\xC3\xA9"), cp1252,
                           &unencodable),
            "a?\xE9");
  EXPECT_EQ(unencodable, QString::fromUtf8("\xE2\x88\x80"));
}

TEST(FileText, ByteColumnsNameTheRightCharacter) {
  // "é" takes two bytes in UTF-8, "€" three, the emoji four (two QChars).
  const QString line =
      QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x");
  struct Case {
    const char* label;
    int column;
    TEncoding encoding;
    qsizetype want;
  };
  const Case cases[] = {
      {"start", 0, TEncoding::kUtf8, 0},
      {"inside é", 1, TEncoding::kUtf8, 0},
      {"€", 2, TEncoding::kUtf8, 1},
      {"emoji", 5, TEncoding::kUtf8, 2},
      {"inside the emoji", 8, TEncoding::kUtf8, 2},
      {"x after them", 9, TEncoding::kUtf8, 4},
      {"past the end", 99, TEncoding::kUtf8, 5},
      {"1252: one byte each", 2, TEncoding::kWindows1252, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharIndexOfByteColumn(line, c.column, c.encoding), c.want)
        << c.label;
  }
  EXPECT_EQ(EncodedLength(line, TEncoding::kUtf8), 10);
  EXPECT_EQ(EncodedLength(line, TEncoding::kWindows1252), 4);
}

TEST(FileText, ANulByteMarksABinaryFile) {
  EXPECT_TRUE(LooksBinary(std::string("MZ\x90\0\x03", 5)));
  EXPECT_FALSE(LooksBinary("program P;\r\n"));
}

}  // namespace
}  // namespace tarnwick
