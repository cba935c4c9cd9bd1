#include "symbols/operators.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

TEST(OperatorBitTest, SymbolsWordsAndNamesHaveTheirBits) {
  struct Case {
    const char* label;
    std::string name;
    int bit;  // -1: none
  } cases[] = {
      {"plus", "+", 0},
      {"minus", "-", 1},
      {"times", "*", 2},
      {"slash", "/", 3},
      {"power", "**", 4},
      {"symmetric difference", "><", 5},
      {"equal", "=", 6},
      {"not equal", "<>", 7},
      {"less", "<", 8},
      {"greater", ">", 9},
      {"less or equal", "<=", 10},
      {"greater or equal", ">=", 11},
      {"div", "DIV", 12},
      {"or, two letters", "OR", 15},
      {"in", "IN", 20},
      {"is", "IS", 21},
      {"as", "AS", 22},
      {"a class operator's name", "LESSTHANOREQUAL", 10},
      {"Delphi's add", "ADD", 0},
      {"assignment applies anywhere", ":=", -1},
      {"a word of two letters, no operator", "TO", -1},
      {"lower case is not the table's spelling", "or", -1},
      {"two symbols that are none together", "+=", -1},
      {"a symbol with a zero after it", std::string("+\0", 2), -1},
      {"a symbol that is no operator", "@", -1},
      {"empty", "", -1},
  };
  for (const Case& c : cases) {
    const uint32_t want = c.bit < 0 ? 0 : 1u << c.bit;
    EXPECT_EQ(OperatorBit(c.name), want) << c.label;
    if (c.name.size() == 1 || c.name.size() == 2) {
      EXPECT_EQ(
          SymbolOperatorBit(c.name[0], c.name.size() == 2 ? c.name[1] : 0),
          c.name == std::string("+\0", 2) ? 1u : want)
          << c.label << " as a token";
    }
  }
}

TEST(OperatorBitTest, OperatorWordsAsTokensHaveTheirSpellingsBits) {
  const TNameTable names;
  const struct {
    TName word;
    bool is_operator;
  } cases[] = {
      {kWDiv, true},       {kWMod, true},    {kWAnd, true}, {kWOr, true},
      {kWXor, true},       {kWShl, true},    {kWShr, true}, {kWNot, true},
      {kWIn, true},        {kWIs, true},     {kWAs, true},  {kWBegin, false},
      {kWOperator, false}, {kNoName, false},
  };
  for (const auto& c : cases) {
    const std::string text(names.Text(c.word));
    EXPECT_EQ(WordOperatorBit(c.word), c.is_operator ? OperatorBit(text) : 0)
        << text;
    if (c.is_operator) {
      EXPECT_NE(WordOperatorBit(c.word), 0u) << text;
    }
  }
}

}  // namespace
}  // namespace tarnwick
