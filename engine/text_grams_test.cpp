#include "engine/text_grams.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/exact_find.h"

namespace tarnwick {
namespace {

bool Found(std::string_view text, std::string_view find, bool match_case) {
  return !FindExactMatches(text, {find, match_case, false, nullptr}).empty();
}

TEST(TextGrams, NeverRulesOutAFileThatHoldsTheText) {
  struct Case {
    const char* label;
    std::string text;
    std::string find;
  };
  const Case cases[] = {
      {"same case", "unit Foo; begin Writeln end.", "Writeln"},
      {"other case", "unit Foo; begin WRITELN end.", "writeln"},
      {"at the very start", "Writeln;", "writ"},
      {"at the very end", "x := Writeln", "ELN"},
      {"after a CR line end", "a\rWriteln\r\nb", "writeln"},
      {"UTF-8 line", "// caf\xC3\xA9 caf\xC3\xA9\nend", "CAF\xC3\x89"},
      {"cp1252 line", "// caf\xE9 Z\xFC\x72ich\nend", "caf\xC3\xA9"},
      {"non-ASCII inside the text", "x := 'Gr\xC3\xBC\xC3\x9F' + Foo",
       "gr\xC3\xBC"},
      {"two characters only", "ab", "AB"},
      // Runs are taken four at a time after the first two, the rest one
      // by one: the last run of texts of each length up to two blocks.
      {"three characters", "abc", "ABC"},
      {"four characters", "abcd", "bcd"},
      {"five characters", "abcde", "cde"},
      {"six characters", "abcdef", "def"},
      {"seven characters", "abcdefg", "efg"},
      {"nine characters", "abcdefghi", "ghi"},
      {"ten characters", "abcdefghij", "hij"},
      {"a long unit",
       std::string(50000, 'x') + "NeedleHere" + std::string(50000, 'y'),
       "needlehere"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Found(c.text, c.find, false)) << c.label;
    const std::string grams = TextGramsOf(c.text);
    EXPECT_TRUE(ValidTextGrams(grams)) << c.label;
    EXPECT_TRUE(TGramProbe(c.find).MayHold(grams)) << c.label;
  }
}

TEST(TextGrams, RulesOutTextsThatLackARunOfThree) {
  struct Case {
    const char* label;
    std::string text;
    std::string find;
  };
  const Case cases[] = {
      {"a rare needle", "unit Foo; interface implementation end.",
       "ZZ_NOT_THERE_ZZ"},
      {"letters all present, runs not", "unit Foo; begin Writeln end.",
       "nilwert"},
      {"split by a line end", "Write\nln", "writeln"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(Found(c.text, c.find, false)) << c.label;
    EXPECT_FALSE(TGramProbe(c.find).MayHold(TextGramsOf(c.text))) << c.label;
  }
}

TEST(TextGrams, ASetOfTheWrongShapeSaysYes) {
  const TGramProbe probe("ZZ_NOT_THERE_ZZ");
  for (const std::string& grams :
       {std::string(), std::string(63, '\0'), std::string(96, '\0'),
        std::string(8192, '\0')}) {
    EXPECT_TRUE(probe.MayHold(grams)) << grams.size();
  }
}

TEST(TextGrams, LargerTextsTakeLargerSetsAboutHalfFull) {
  std::mt19937 random(7);
  std::string small, large;
  for (int i = 0; i < 300; ++i) small += static_cast<char>('A' + random() % 26);
  for (int i = 0; i < 200000; ++i)
    large += static_cast<char>('A' + random() % 26);
  const std::string small_set = TextGramsOf(small);
  const std::string large_set = TextGramsOf(large);
  EXPECT_LT(small_set.size(), large_set.size());
  EXPECT_EQ(large_set.size(), 4096u);
}

// Random texts of letters, line ends and bytes beyond ASCII, and random
// finds cut from them or made up: whatever the search finds, in either
// letter case, the set must allow.
TEST(TextGrams, AgreesWithTheSearchOnRandomTexts) {
  const std::string pieces[] = {"a",
                                "B",
                                "c",
                                "i",
                                "S",
                                "k",
                                "_",
                                " ",
                                "\n",
                                "\r",
                                "\r\n",
                                "\xC4\xB1",
                                "\xC5\xBF",
                                "\xC3\xA9",
                                "\xE9",
                                "\xFC",
                                "\xE2\x84\xAA",
                                "\xC3\x9F",
                                "1"};
  std::mt19937 random(11);
  int found = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < length; ++i)
      text += pieces[random() % std::size(pieces)];
    std::string find;
    if (random() % 2) {
      const size_t from = random() % text.size();
      find = text.substr(from, 1 + random() % 6);
    } else {
      const int n = 1 + static_cast<int>(random() % 5);
      for (int i = 0; i < n; ++i) find += pieces[random() % std::size(pieces)];
    }
    const std::string grams = TextGramsOf(text);
    for (bool match_case : {false, true}) {
      if (!Found(text, find, match_case)) continue;
      ++found;
      EXPECT_TRUE(TGramProbe(find).MayHold(grams))
          << "text \"" << text << "\" find \"" << find << "\" case "
          << match_case;
    }
  }
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace tarnwick
