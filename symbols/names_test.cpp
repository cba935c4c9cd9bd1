#include "symbols/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick {
namespace {

TEST(NameTableTest, OneNumberPerNameWhateverItsCase) {
  TNameTable names;
  struct {
    const char* label;
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"letter case", "TStringList", "TSTRINGLIST", true},
      {"longer than a word", "ExtractFileNameWithoutExt",
       "extractfilenamewithoutEXT", true},
      {"digits and underscores", "Test_12", "TEST_12", true},
      {"one letter apart", "Count", "Coumt", false},
      {"a prefix", "Create", "CreateNew", false},
      // Words read from both ends overlap: the same words, another length.
      {"one letter, 4 and 5 times", "AAAA", "aaaaa", false},
      {"one letter, 9 and 10 times", "AAAAAAAAA", "aaaaaaaaaa", false},
      {"one letter, 16 and 17 times", "AAAAAAAAAAAAAAAA", "aaaaaaaaaaaaaaaaa",
       false},
      {"underscore is no letter", "A_B_C_D_E_F",
       "A\x7f"
       "B_C_D_E_F",
       false},
      {"8-bit bytes are kept apart", "Unit\x80\x81\x82\x83",
       "Unit\xa0\xa1\xa2\xa3", false},
      {"8-bit bytes in a long name",
       "Caf\xe9"
       "Caf\xe9"
       "Caf\xe9",
       "CAF\xe9"
       "CAF\xe9"
       "CAF\xe9",
       true},
  };
  for (const auto& c : cases) {
    const TName a = names.Intern(c.a);
    EXPECT_EQ(a == names.Intern(c.b), c.same) << c.label;
    EXPECT_EQ(names.Find(c.a), a) << c.label;
  }
  EXPECT_EQ(names.Find("NeverEntered"), kNoName);
  EXPECT_EQ(names.Intern("begin"), kWBegin);
  EXPECT_EQ(names.Text(kWResult), "RESULT");
}

TEST(NameTableTest, EveryByteOfEveryLengthCounts) {
  // Names are compared a word at a time: a byte that no word covers, at
  // any length, would make two names one.
  TNameTable names;
  for (size_t n = 1; n <= 40; ++n) {
    std::string base;
    for (size_t i = 0; i < n; ++i) base += static_cast<char>('a' + i % 26);
    std::string upper = base;
    for (char& c : upper) c = static_cast<char>(c - 32);
    const TName name = names.Intern(base);
    EXPECT_EQ(names.Intern(upper), name) << "length " << n;
    EXPECT_EQ(names.Text(name), upper) << "length " << n;
    for (size_t at = 0; at < n; ++at) {
      for (const char other : {'_', '\xc9', '\xe9'}) {
        std::string changed = base;
        changed[at] = other;
        EXPECT_NE(names.Find(changed), name)
            << "length " << n << ", byte " << at << " made " << int(other);
      }
    }
  }
}

TEST(NameTableTest, KeepsEveryNameAsTheTableGrows) {
  TNameTable names;
  std::vector<TName> numbers;
  for (int i = 0; i < 20000; ++i)
    numbers.push_back(names.Intern("Name" + std::to_string(i)));
  for (int i = 0; i < 20000; ++i) {
    const std::string text = "NAME" + std::to_string(i);
    ASSERT_EQ(names.Find("name" + std::to_string(i)), numbers[i]) << text;
    ASSERT_EQ(names.Text(numbers[i]), text);
  }
  EXPECT_EQ(names.Intern("then"), kWThen);
}

}  // namespace
}  // namespace tarnwick
