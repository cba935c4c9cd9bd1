/*
 * Tests the byte-to-QString decoding, the QString-to-UTF-8 encoding and their round trip. Each is
 * a table of labelled cases run under SCOPED_TRACE, so a failure names its case.
 */
#include "ui/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/upcase.h"

namespace tarnwick {
namespace {

// Valid UTF-8 decodes as UTF-8. Any invalid sequence, such as "\xC3(" where "(" cannot follow the
// lead byte, makes the whole string Windows-1252, so \xC3 becomes U+00C3. An unassigned 1252 byte
// such as \x81 keeps its own value.
TEST(TextTest, DecodesUtf8OrElseWindows1252) {
  struct {
    const char* label;
    std::string bytes;
    QString text;
  } const kCases[] = {
      {"ASCII", "Units used by current project",
       "Units used by current project"},
      {"UTF-8", "Caf\xC3\xA9", QString::fromUtf8("Caf\xC3\xA9")},
      {"1252 letter", "Caf\xE9", QString::fromUtf8("Caf\xC3\xA9")},
      {"1252 euro and quotes", "\x80 \x93x\x94",
       QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D")},
      {"1252 unassigned byte", "\x81", QString(QChar(0x81))},
      {"1252 last special", "\x9F", QString(QChar(0x178))},
      {"broken UTF-8 is 1252", "\xC3(", QString::fromUtf8("\xC3\x83(")},
      {"embedded NUL", std::string("a\0b", 3), QString("a") + QChar(0) + "b"},
      // Kept as the file has it, as the IDE's editor does.
      {"byte order mark", "\xEF\xBB\xBFx", QString(QChar(0xFEFF)) + "x"},
      {"outside the BMP", "\xF0\x9F\x98\x80",
       QString::fromUtf8("\xF0\x9F\x98\x80")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToQString(c.bytes), c.text);
  }
}

TEST(TextTest, EncodesTypedTextAsValidUtf8) {
  struct {
    const char* label;
    QString text;
    std::string bytes;
  } const kCases[] = {
      {"ASCII", "Global Find", "Global Find"},
      {"accented letter", QString::fromUtf8("Caf\xC3\xA9"), "Caf\xC3\xA9"},
      {"outside the BMP", QString::fromUtf8("a\xF0\x9F\x98\x80"),
       "a\xF0\x9F\x98\x80"},
      {"embedded NUL", QString("a") + QChar(0) + "b", std::string("a\0b", 3)},
      {"empty", QString(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FromQString(c.text), c.bytes);
  }
  // Half a character: replaced by some valid mark, never written as is.
  const std::string lone = FromQString(QString("x") + QChar(0xD800));
  // Only validity and the kept leading "x" are checked, so any replacement the encoder picks
  // passes.
  EXPECT_TRUE(IsValidUtf8(lone)) << lone;
  EXPECT_EQ(lone.substr(0, 1), "x");
}

// UTF-8 input comes back byte for byte. Windows-1252 input comes back re-encoded: \xE9 becomes
// \xC3\xA9, and \x80 becomes the three bytes of the euro sign. Format directives pass through
// unchanged.
TEST(TextTest, BytesComeBackAsUtf8AfterARoundTrip) {
  struct {
    const char* label;
    std::string bytes;
    std::string back;
  } const kCases[] = {
      {"UTF-8 unchanged", "\xC3\x89t\xC3\xA9", "\xC3\x89t\xC3\xA9"},
      {"byte order mark unchanged", "\xEF\xBB\xBFunit", "\xEF\xBB\xBFunit"},
      {"Windows-1252 re-encoded", "Caf\xE9 \x80", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"format directives", "%s %d %%", "%s %d %%"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FromQString(ToQString(c.bytes)), c.back);
  }
}

}  // namespace
}  // namespace tarnwick
