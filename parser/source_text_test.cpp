#include "parser/source_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text_list.h"

namespace tarnwick {
namespace {

TEST(SplitSourceLines, MarksLinesThatMayOpenAClause) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<bool> want;
  };
  const Case cases[] = {
      {"keyword in any case",
       "uses A;\r\nUsEs\r\nx := 1;\r\n",
       {true, true, false}},
      {"inside a longer word", "CausesX\n", {true}},
      {"letters split by a line end", "us\nes\n", {false, false}},
      {"brace without the letters", "{ comment }\n}\n", {false, false}},
      {"brace joining the letters", "U{x}SES\n{a}u s e s\n", {true, true}},
      {"accented u is not u", "\xc3\xbbses\n", {false}},
      {"last line without a line end", "a\nuses", {false, true}},
  };
  for (const auto& c : cases) {
    std::vector<bool> got;
    for (const TSourceLine& line : SplitSourceLines(c.text)) {
      got.push_back(line.may_open_clause);
    }
    EXPECT_EQ(got, c.want) << c.label;
  }
}

TEST(SplitSourceLines, AgreesWithTheLineRuleAndTheOneLineTest) {
  const char kBytes[] = {'\r', '\n', '\0', '{', '}', 'u',    's',       'e',
                         'U',  'S',  'E',  ' ', 'x', '\x0c', '\x75' ^ 1};
  std::mt19937 rng(5);
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 48, 'x');
    for (char& c : text) c = kBytes[rng() % sizeof kBytes];
    std::vector<std::string> want_lines = SplitTextLines(text);
    std::vector<TSourceLine> got = SplitSourceLines(text);
    ASSERT_EQ(got.size(), want_lines.size()) << "round " << round;
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].text, want_lines[i]) << "round " << round;
      ASSERT_EQ(got[i].may_open_clause, MayOpenClause(want_lines[i]))
          << "round " << round << " line " << i;
    }
  }
}

}  // namespace
}  // namespace tarnwick
