#include "platform/upcase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {
namespace {

using namespace std::string_view_literals;

// The Windows-1252 upper case as the code page defines it, written out by
// hand so that the generated table is checked against it.
unsigned char ExpectedCp1252Upper(unsigned char b) {
  if (b >= 'a' && b <= 'z') return b - 0x20;
  switch (b) {
    case 0x9A:
      return 0x8A;  // š
    case 0x9C:
      return 0x8C;  // œ
    case 0x9E:
      return 0x8E;  // ž
    case 0xFF:
      return 0x9F;  // ÿ
  }
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return b - 0x20;
  return b;
}

// UTF-8 of `c` in exactly `length` bytes; longer than needed gives the
// overlong forms a strict decoder must refuse.
std::string EncodeUtf8(char32_t c, int length) {
  std::string out(length, '\0');
  static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (int i = length - 1; i > 0; --i) {
    out[i] = static_cast<char>(0x80 | (c & 0x3F));
    c >>= 6;
  }
  out[0] = static_cast<char>(length == 1 ? c : (kLead[length] | c));
  return out;
}

int MinimalLength(char32_t c) {
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::string EncodeUtf8(char32_t c) { return EncodeUtf8(c, MinimalLength(c)); }

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

int Sign(int value) { return (value > 0) - (value < 0); }

struct TUpperCase {
  const char* label;
  std::string_view text;
  std::string_view want;
};

constexpr TUpperCase kUpperCases[] = {
    // ASCII, in either reading.
    {"empty", "", ""},
    {"ascii letters only", "abc xyz", "ABC XYZ"},
    {"ascii neighbours of the letters stay", "@[`{~", "@[`{~"},
    {"ascii longer than one word", "the quick brown fox jumps over",
     "THE QUICK BROWN FOX JUMPS OVER"},
    {"embedded nul", "a\0b"sv, "A\0B"sv},

    // Valid UTF-8: same-length upper cases.
    {"e acute", "café", "CAFÉ"},
    {"y diaeresis to two-byte capital Y diaeresis", "ÿ", "Ÿ"},
    {"micro sign to Greek capital mu", "\xC2\xB5", "\xCE\x9C"},
    {"Greek with final sigma", "αβγ ως", "ΑΒΓ ΩΣ"},
    {"Cyrillic", "привет ёж", "ПРИВЕТ ЁЖ"},
    {"Latin Extended-A alternates lower and upper", "āĀăĳ", "ĀĀĂĲ"},
    {"titlecase digraph takes its single upper case", "ǅǆ", "ǄǄ"},
    {"Georgian, three bytes", "ა", "Ა"},
    {"circled letters, three bytes", "ⓐⓩ", "ⒶⓏ"},
    {"fullwidth letters, three bytes", "ａｚ", "ＡＺ"},
    {"Deseret, four bytes", "𐐨", "𐐀"},
    {"capitals stay", "ÉΑЖ", "ÉΑЖ"},
    {"CJK has no case", "漢字", "漢字"},
    {"mixed scripts", "Straße café Ωmega", "STRAßE CAFÉ ΩMEGA"},

    // Valid UTF-8: kept because the upper case would change the length or
    // is more than one character.
    {"sharp s has a two-letter upper case", "straße", "STRAßE"},
    {"dotless i's upper case is shorter", "ıi", "ıI"},
    {"long s's upper case is shorter", "ſs", "ſS"},
    {"n preceded by apostrophe is two characters", "ŉ", "ŉ"},
    {"ff ligature is two characters", "ﬀ", "ﬀ"},
    {"turned a's upper case is longer", "ɐ", "ɐ"},
    {"a with stroke's upper case is shorter", "ⱥ", "ⱥ"},

    // Not valid UTF-8: the whole text is read as Windows-1252.
    {"lone e acute byte", "caf\xE9", "CAF\xC9"},
    {"long ascii prefix before a 1252 byte", "abcdefghijklmnop\xE9",
     "ABCDEFGHIJKLMNOP\xC9"},
    {"1252 s caron, oe, z caron and y diaeresis", "\x9A\x9C\x9E\xFF",
     "\x8A\x8C\x8E\x9F"},
    {"1252 micro, sharp s and division stay", "\xB5\xDF\xF7", "\xB5\xDF\xF7"},
    {"1252 undefined bytes stay", "\x81\x8D\x8F\x90\x9D",
     "\x81\x8D\x8F\x90\x9D"},
    {"truncated three-byte sequence", "a\xE2\x82", "A\xC2\x82"},
    {"overlong slash", "\xE0\x80\xAF", "\xC0\x80\xAF"},
    {"surrogate", "\xED\xA0\x80", "\xCD\xA0\x80"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\xD4\x90\x80\x80"},
    {"lone continuation byte", "\xA9\xE9", "\xA9\xC9"},
    {"one bad byte turns valid UTF-8 into 1252", "é \xE9", "é \xC9"},
    {"valid two-byte sequence is not upper-cased as UTF-8", "\xC3\xA9x\xE2\x82",
     "\xC3\xA9X\xC2\x82"},
};

TEST(UpperCaseTest, Cases) {
  for (const TUpperCase& c : kUpperCases) {
    std::string text(c.text);
    UpperCaseInPlace(text);
    EXPECT_EQ(Hex(text), Hex(c.want)) << c.label;
    EXPECT_EQ(UpperCase(c.text), c.want) << c.label;
  }
}

TEST(UpperCaseTest, EveryByteAloneIsUpperCasedAsCp1252) {
  // A single byte above 0x7F is never valid UTF-8.
  for (int b = 0; b < 256; ++b) {
    std::string text(1, static_cast<char>(b));
    UpperCaseInPlace(text);
    EXPECT_EQ(static_cast<unsigned char>(text[0]),
              ExpectedCp1252Upper(static_cast<unsigned char>(b)))
        << "byte 0x" << Hex(std::string(1, static_cast<char>(b)));
  }
}

// The ASCII and validity fast paths work on whole words; every byte value at
// every place in a word must come out as the plain rule says.
TEST(UpperCaseTest, AsciiAtEveryPlaceInAWord) {
  std::string all;
  for (int b = 0; b < 128; ++b) all += static_cast<char>(b);
  for (size_t shift = 0; shift < 8; ++shift) {
    std::string text = std::string(shift, '.') + all;
    UpperCaseInPlace(text);
    for (size_t i = 0; i < all.size(); ++i) {
      auto b = static_cast<unsigned char>(all[i]);
      EXPECT_EQ(static_cast<unsigned char>(text[shift + i]),
                ExpectedCp1252Upper(b))
          << "byte " << int{b} << " shifted by " << shift;
    }
  }
}

TEST(UpperCaseTest, NonAsciiAtEveryOffsetDecidesForTheWholeText) {
  struct TInsert {
    const char* label;
    std::string_view insert;
    std::string_view want;
  };
  const TInsert kInserts[] = {
      {"UTF-8 e acute", "é", "É"},
      {"1252 e acute", "\xE9", "\xC9"},
      {"truncated UTF-8 at the end", "\xC3", "\xC3"},
  };
  for (const TInsert& c : kInserts) {
    for (size_t at = 0; at <= 24; ++at) {
      std::string text = std::string(at, 'x') + std::string(c.insert) + "yz";
      std::string want = std::string(at, 'X') + std::string(c.want) + "YZ";
      UpperCaseInPlace(text);
      EXPECT_EQ(Hex(text), Hex(want)) << c.label << " at " << at;
    }
  }
}

// Every code point: valid alone, upper-cased to a valid character of the
// same length, and upper-casing twice changes nothing more.
TEST(UpperCaseTest, EveryCodePointKeepsItsLength) {
  int failures = 0;
  for (char32_t c = 0; c <= 0x10FFFF && failures < 5; ++c) {
    if (IsSurrogate(c)) continue;
    std::string text = EncodeUtf8(c);
    std::string upper = UpperCase(text);
    bool ok = IsValidUtf8(text) && upper.size() == text.size() &&
              IsValidUtf8(upper) && UpperCase(upper) == upper;
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << ": "
                    << Hex(text) << " -> " << Hex(upper);
    }
  }
}

TEST(IsValidUtf8Test, Cases) {
  struct TCase {
    const char* label;
    std::string_view text;
    bool valid;
  };
  const TCase kCases[] = {
      {"empty", "", true},
      {"nul", "\0"sv, true},
      {"U+007F", "\x7F", true},
      {"U+0080", "\xC2\x80", true},
      {"U+07FF", "\xDF\xBF", true},
      {"U+0800", "\xE0\xA0\x80", true},
      {"U+D7FF", "\xED\x9F\xBF", true},
      {"U+E000", "\xEE\x80\x80", true},
      {"U+FFFF", "\xEF\xBF\xBF", true},
      {"U+10000", "\xF0\x90\x80\x80", true},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
      {"C0 lead", "\xC0\x80", false},
      {"C1 lead", "\xC1\xBF", false},
      {"overlong three bytes", "\xE0\x9F\xBF", false},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
      {"first surrogate", "\xED\xA0\x80", false},
      {"last surrogate", "\xED\xBF\xBF", false},
      {"U+110000", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"FF byte", "\xFF", false},
      {"lone continuation", "\x80", false},
      {"truncated at end", "ab\xE2\x82", false},
      {"view ends inside a sequence", std::string_view("\xC3\xA9", 1), false},
      {"second byte not a continuation",
       "\xC3"
       "a",
       false},
      {"third byte not a continuation",
       "\xE2\x82"
       "a",
       false},
      {"fourth byte not a continuation",
       "\xF0\x90\x80"
       "a",
       false},
      {"bad byte after a long ascii run", "abcdefghijklmnopq\x80", false},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.label;
  }
}

TEST(IsValidUtf8Test, RefusesOverlongSurrogateAndOutOfRangeForms) {
  int failures = 0;
  auto expect_invalid = [&](const std::string& text, const char* what) {
    if (!IsValidUtf8(text) || failures >= 5) return;
    ++failures;
    ADD_FAILURE() << what << " accepted: " << Hex(text);
  };
  for (char32_t c = 0; c < 0x10000; ++c) {
    for (int length = MinimalLength(c) + 1; length <= 4; ++length) {
      expect_invalid(EncodeUtf8(c, length), "overlong form");
    }
  }
  for (char32_t c = 0xD800; c <= 0xDFFF; ++c) {
    expect_invalid(EncodeUtf8(c, 3), "surrogate");
  }
  for (char32_t c = 0x110000; c <= 0x1FFFFF; c += 0x0FFF) {
    expect_invalid(EncodeUtf8(c, 4), "code point above U+10FFFF");
  }
  for (char32_t c : {U'é', U'€', U'𐐨'}) {
    std::string whole = EncodeUtf8(c);
    for (size_t cut = 1; cut < whole.size(); ++cut) {
      expect_invalid(whole.substr(0, cut), "truncated sequence");
      expect_invalid(whole.substr(0, cut) + "a", "interrupted sequence");
    }
  }
}

TEST(UpperCaseTest, RandomBytesKeepTheirLength) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += static_cast<char>(byte(random));
    }
    std::string upper = UpperCase(text);
    ASSERT_EQ(upper.size(), text.size()) << Hex(text);
    if (IsValidUtf8(text)) continue;
    for (size_t i = 0; i < text.size(); ++i) {
      ASSERT_EQ(static_cast<unsigned char>(upper[i]),
                ExpectedCp1252Upper(static_cast<unsigned char>(text[i])))
          << Hex(text) << " at " << i;
    }
  }
}

// Valid UTF-8 is upper-cased one character at a time: a text comes out as
// its characters upper-cased alone, put together.
TEST(UpperCaseTest, RandomUtf8IsUpperCasedCharacterByCharacter) {
  std::mt19937 random(7);
  // Mostly letters with a case, from each encoded length.
  const std::vector<std::pair<char32_t, char32_t>> kBlocks = {
      {0x20, 0x7E},     {0xC0, 0x24F},    {0x370, 0x52F},
      {0x10A0, 0x10FF}, {0x1E00, 0x1FFF}, {0x2C00, 0x2CFF},
      {0xA640, 0xA7FF}, {0xFF00, 0xFF5F}, {0x10400, 0x1044F}};
  std::uniform_int_distribution<size_t> block(0, kBlocks.size() - 1);
  std::uniform_int_distribution<int> length(0, 30);
  for (int round = 0; round < 2000; ++round) {
    std::string text, want;
    for (int i = length(random); i > 0; --i) {
      auto [low, high] = kBlocks[block(random)];
      char32_t c = std::uniform_int_distribution<char32_t>(low, high)(random);
      text += EncodeUtf8(c);
      want += UpperCase(EncodeUtf8(c));
    }
    ASSERT_EQ(Hex(UpperCase(text)), Hex(want)) << Hex(text);
  }
}

struct TCompareCase {
  const char* label;
  std::string_view a;
  std::string_view b;
  int sign;
};

constexpr TCompareCase kCompareCases[] = {
    {"empty texts are equal", "", "", 0},
    {"empty before anything", "", "a", -1},
    {"equal ignoring case", "Unit1", "UNIT1", 0},
    {"letters in order ignoring case", "apple", "Banana", -1},
    {"compared upper-cased, so underscore follows letters", "_x", "ax", 1},
    {"prefix comes first", "abc", "ABCD", -1},
    {"bytes are unsigned", "é", "z", 1},
    {"1252 bytes are unsigned", "\xE9", "z", 1},
    {"UTF-8 letters ignoring case", "été", "ÉTÉ", 0},
    {"1252 letters ignoring case", "caf\xE9", "CAF\xC9", 0},
    {"UTF-8 and 1252 spellings differ", "é", "\xE9", -1},
    {"sharp s is not SS", "straße", "STRASSE", 1},
    {"Greek ignoring case", "αβ", "ΑΒ", 0},
    {"long ascii run before a difference", "identifier_é", "IDENTIFIER_É", 0},
    {"difference after a nul", "a\0b"sv, "A\0c"sv, -1},
    {"long shared prefix, then a letter", "C:\\Projects\\Units\\abc",
     "c:\\projects\\units\\ABD", -1},
    {"long shared prefix, then case only", "C:\\Projects\\Units\\été",
     "C:\\Projects\\Units\\ÉTÉ", 0},
    {"long shared prefix, then length", "C:\\Projects\\Units\\",
     "C:\\Projects\\Units\\a", -1},
    {"a bad byte changes how an equal prefix upper-cases", "éééé\x80", "ééééé",
     1},
};

TEST(CompareTextTest, Cases) {
  for (const TCompareCase& c : kCompareCases) {
    EXPECT_EQ(Sign(CompareText(c.a, c.b)), c.sign) << c.label;
    EXPECT_EQ(Sign(CompareText(c.b, c.a)), -c.sign) << c.label << " reversed";
    EXPECT_EQ(SameText(c.a, c.b), c.sign == 0) << c.label;
  }
}

// The ASCII shortcut must order every pair exactly as the upper-cased bytes
// do.
TEST(CompareTextTest, AgreesWithUpperCasedBytesForEveryPair) {
  std::vector<std::string_view> texts;
  for (const TCompareCase& c : kCompareCases) {
    texts.push_back(c.a);
    texts.push_back(c.b);
  }
  for (const TUpperCase& c : kUpperCases) texts.push_back(c.text);
  for (std::string_view a : texts) {
    for (std::string_view b : texts) {
      int want = Sign(UpperCase(a).compare(UpperCase(b)));
      EXPECT_EQ(Sign(CompareText(a, b)), want)
          << "[" << Hex(a) << "] vs [" << Hex(b) << "]";
    }
  }
}

}  // namespace
}  // namespace tarnwick
