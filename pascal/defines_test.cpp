#include "pascal/defines.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tarnwick {
namespace {

std::string Show(const TDefines& d) {
  std::string out;
  for (const auto& [name, value] : d.All()) {
    out += name + "=" + value;
    if (d.Body(name) != nullptr) out += "(body)";
    out += ";";
  }
  return out;
}

// Copies share a frozen set's symbols: a change to either copy must never
// show in the other, frozen or not, and freezing changes nothing seen.
TEST(TDefines, CopiesChangeApart) {
  struct Case {
    const char* label;
    std::function<void(TDefines*)> change;
    const char* changed;  // the changed copy, as Show gives it
  };
  const Case cases[] = {
      {"define a new name", [](TDefines* d) { d->Define("new"); },
       "A=1(body);B=;NEW=;"},
      {"give a name a value", [](TDefines* d) { d->Define("b", "2"); },
       "A=1(body);B=2(body);"},
      {"undefine", [](TDefines* d) { d->Undefine("A"); }, "B=;"},
      {"undefine a missing name", [](TDefines* d) { d->Undefine("zz"); },
       "A=1(body);B=;"},
      {"an empty macro", [](TDefines* d) { d->DefineMacro("e", ""); },
       "A=1(body);B=;E=(body);"},
  };
  for (const Case& c : cases) {
    for (bool frozen : {false, true}) {
      TDefines original;
      original.DefineMacro("a", "1");
      original.Define("B");
      if (frozen) original.Freeze();
      const std::string before = Show(original);
      TDefines copy = original;
      c.change(&copy);
      EXPECT_EQ(Show(copy), c.changed) << c.label;
      EXPECT_EQ(Show(original), before) << c.label << ": the original";

      // The other way round: the original changes, the copy stays.
      TDefines kept = original;
      c.change(&original);
      EXPECT_EQ(Show(kept), before) << c.label << ": the copy";
      EXPECT_EQ(Show(original), c.changed) << c.label;
      // Frozen again after the change, and changed back.
      original.Freeze();
      EXPECT_EQ(Show(original), c.changed) << c.label << ": frozen";
    }
  }
}

TEST(TDefines, EmptyAndCopiedEmpty) {
  TDefines none;
  EXPECT_TRUE(none.All().empty());
  EXPECT_FALSE(none.IsDefined("X"));
  EXPECT_EQ(none.Body("X"), nullptr);
  none.Undefine("X");
  TDefines copy = none;
  copy.Define("x");
  EXPECT_TRUE(copy.IsDefined("X"));
  EXPECT_FALSE(none.IsDefined("X"));
  // An empty macro body stays an empty body through a copy, and a plain
  // define over it drops the body.
  TDefines macro;
  macro.DefineMacro("m", "");
  TDefines plain = macro;
  plain.Define("m");
  ASSERT_NE(macro.Body("M"), nullptr);
  EXPECT_EQ(plain.Body("M"), nullptr);
  // Through a frozen set too, and a name undefined over it and defined
  // again.
  macro.Freeze();
  TDefines over = macro;
  ASSERT_NE(over.Body("m"), nullptr);
  over.Undefine("m");
  EXPECT_FALSE(over.IsDefined("M"));
  EXPECT_TRUE(over.All().empty());
  over.Define("M", "v");
  ASSERT_NE(over.Value("m"), nullptr);
  EXPECT_EQ(*over.Value("m"), "v");
  ASSERT_NE(macro.Body("M"), nullptr);
  EXPECT_EQ(*macro.Body("M"), "");
}

}  // namespace
}  // namespace tarnwick
