#include "project/lazarus_macros.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(LazMacros, ExpandAsLazbuildDoes) {
  struct Case {
    const char* label;
    std::string text;
    std::string want;
    std::string warnings;
  } cases[] = {
      {"plain text", "lib/x", "lib/x", ""},
      {"a value, any letter case", "lib/$(targetcpu)-$(TargetOS)",
       "lib/x86_64-linux", ""},
      {"a value holding values", "$(Out)", "lib/x86_64-linux", ""},
      {"a package's value over the global one", "$(Widgets)", "nogui", ""},
      {"dollars", "a$$b$ c$", "a$b$ c$", ""},
      {"curly brackets", "${TargetOS}", "linux", ""},
      {"environment", "$Env(HOME)/x$Env(NOT_SET)", "/home/me/x", ""},
      {"nested function", "$Path($Env(FILE))", "/src/", ""},
      {"file functions",
       "$Name(/a/b.pas) $NameOnly(/a/b.pas) $Ext(/a/b.pas) $MakeDir(/a) "
       "$MakeFile(/a/)",
       "b.pas b .pas /a/ /a", ""},
      {"unclosed bracket stays", "$(TargetOS", "$(TargetOS", ""},
      {"unknown value", "x$(Nowhere)y", "xy",
       "/p/a.lpi:7: unknown macro $(Nowhere)\n"},
      {"unknown function", "$Nowhere(a)", "",
       "/p/a.lpi:7: unknown macro function $Nowhere()\n"},
      {"a value naming itself", "<$(Loop)>", "<x>",
       "/p/a.lpi:7: macro $(LOOP) refers to itself\n"},
      {"two values naming each other", "$(Ping)", "ping pong ",
       "/p/a.lpi:7: macro $(Ping) refers to itself\n"},
      {"values doubling up are cut", "$(D15)", "",
       "/p/a.lpi:7: macros expand to more than 1048576 bytes; the rest is "
       "left out\n"},
      {"functions nested without end", std::string(2000, '$') + "E(",
       std::string(1000, '$') + "E(", ""},
  };
  TLazMacros globals(nullptr, [](std::string_view name, std::string* value) {
    if (name == "HOME")
      *value = "/home/me";
    else if (name == "FILE")
      *value = "/src/a.pas";
    else
      return false;
    return true;
  });
  globals.Set("TargetOS", "linux");
  globals.Set("TargetCPU", "x86_64");
  globals.Set("Widgets", "gtk2");
  globals.Set("Out", "lib/$(TargetCPU)-$(TargetOS)");
  globals.Set("Loop", "x$(LOOP)");
  globals.Set("Ping", "ping $(Pong)");
  globals.Set("Pong", "pong $(Ping)");
  globals.Set("D0", std::string(100, 'x'));
  for (int i = 1; i <= 15; ++i) {
    globals.Set(
        "D" + std::to_string(i),
        "$(D" + std::to_string(i - 1) + ")$(D" + std::to_string(i - 1) + ")");
  }
  TLazMacros package(&globals);
  package.Set("Widgets", "nogui");
  for (const Case& c : cases) {
    std::string warnings;
    std::string got = package.Expand(
        c.text, {"/p/a.lpi", 7},
        [&](const std::string& p, int line, const std::string& t) {
          warnings += p + ":" + std::to_string(line) + ": " + t + "\n";
        });
    if (std::string(c.label) == "values doubling up are cut") {
      EXPECT_LE(got.size(), TLazMacros::kMaxLength) << c.label;
      got.clear();
    }
    EXPECT_EQ(got, c.want) << c.label;
    EXPECT_EQ(warnings, c.warnings) << c.label;
  }
}

TEST(LazMacros, FunctionsNestedTooDeepAreAWarning) {
  TLazMacros macros;
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "$Path(";
  text += std::string(100000, ')');
  std::string warnings;
  EXPECT_EQ(macros.Expand(text, {"/p/a.lpi", 3},
                          [&](const std::string&, int, const std::string& t) {
                            warnings += t + "\n";
                          }),
            "");
  EXPECT_EQ(warnings.substr(0, 28), "macros nested too deep at $P");
}

}  // namespace
}  // namespace tarnwick
