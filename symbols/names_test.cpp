#include "symbols/names.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tarnwick
