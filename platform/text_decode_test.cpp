#include "platform/text_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

struct TDecoded {
  std::u16string text;
  bool utf8;
};

TDecoded Decode(std::string_view bytes) {
  std::vector<char16_t> buffer(bytes.size());
  TDecoded decoded;
  size_t n = DecodeTextInto(bytes, buffer.data(), &decoded.utf8);
  EXPECT_LE(n, bytes.size());
  decoded.text.assign(buffer.data(), n);
  return decoded;
}

TEST(DecodeTextTest, ReadsUtf8OrElseWindows1252AndKeepsAByteOrderMark) {
  struct {
    const char* label;
    std::string bytes;
    std::u16string text;
    bool utf8;
  } const kCases[] = {
      {"empty", "", u"", true},
      {"ASCII", "unit A;", u"unit A;", true},
      {"two-byte", "Caf\xC3\xA9", u"Caf\u00E9", true},
      {"three-byte", "\xE2\x82\xAC", u"\u20AC", true},
      {"outside the BMP is a pair", "a\xF0\x9F\x98\x80", u"a\U0001F600", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
      // ASCII goes a block at a time: runs longer than a block, with a
      // character of several bytes inside or at the end.
      {"long ASCII run", std::string(37, 'a'), std::u16string(37, u'a'), true},
      {"letter after a block",
       std::string(16, 'a') + "\xC3\xA9"
                              "b",
       std::u16string(16, u'a') + u"\u00E9b", true},
      {"letter inside a block",
       std::string(9, 'a') + "\xC3\xA9" + std::string(20, 'b'),
       std::u16string(9, u'a') + u"\u00E9" + std::u16string(20, u'b'), true},
      {"1252 after a block", std::string(17, 'a') + "\xE9",
       std::u16string(17, u'a') + u"\u00E9", false},
      {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3),
       true},
      {"1252 letter", "Caf\xE9", u"Caf\u00E9", false},
      {"1252 euro and quotes", "\x80\x93\x94", u"\u20AC\u201C\u201D", false},
      {"1252 unassigned byte", "\x81", u"\u0081", false},
      {"broken UTF-8 is 1252", "\xC3(", u"\u00C3(", false},
      {"overlong form is 1252", "\xC0\xAF", u"\u00C0\u00AF", false},
      {"encoded surrogate is 1252", "\xED\xA0\x80", u"\u00ED\u00A0\u20AC",
       false},
      // A byte order mark is kept, so that the text encodes back to the
      // file's own bytes; in a text that is not UTF-8 it is three letters.
      {"mark alone", "\xEF\xBB\xBF", u"\uFEFF", true},
      {"mark before text", "\xEF\xBB\xBFunit A;", u"\uFEFFunit A;", true},
      {"two marks", "\xEF\xBB\xBF\xEF\xBB\xBF", u"\uFEFF\uFEFF", true},
      {"mark inside the text", "a\xEF\xBB\xBF", u"a\uFEFF", true},
      {"mark then Windows-1252", "\xEF\xBB\xBF\xE9",
       u"\u00EF\u00BB\u00BF\u00E9", false},
      {"half a mark", "\xEF\xBB", u"\u00EF\u00BB", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TDecoded decoded = Decode(c.bytes);
    EXPECT_EQ(decoded.text, c.text);
    EXPECT_EQ(decoded.utf8, c.utf8);
  }
}

}  // namespace
}  // namespace tarnwick
