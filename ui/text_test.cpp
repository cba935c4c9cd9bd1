#include "ui/text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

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
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToQString(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace tarnwick
