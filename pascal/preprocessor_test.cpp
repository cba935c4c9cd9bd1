#include "pascal/preprocessor.h"

#include <gtest/gtest.h>

#include <map>

#include "pascal/targets.h"
#include "pascal/testing/fake_includes.h"

namespace tarnwick {
namespace {

using TResult = TPreprocessed;

TEST(PreprocessorTest, ConditionalsIncludesAndDefines) {
  TFakeIncludes includes;
  includes.files = {
      {"DEFS.INC", "{$define FROMINC} d1"},
      {"SELF.INC", "s1 {$I self.inc} s2"},
      {"A.INC", "a1 {$I b} a2"},
      {"B.INC", "b1 {$I a} b2"},
      {"OPENIF.INC", "{$ifdef GLOBAL} in"},
      {"SUB\\X.PP", "x1"},
      {"LOCKED.INC", "<unreadable>"},
  };
  TDefines global;
  global.Define("GLOBAL");
  global.Define("FPC_FULLVERSION", "30202");
  struct {
    const char* label;
    const char* source;
    const char* tokens;
    const char* warnings;
  } cases[] = {
      {"ifdef taken", "{$IFDEF GLOBAL}a{$ELSE}b{$ENDIF}c", "a c", ""},
      {"ifndef", "{$IFNDEF GLOBAL}a{$ELSE}b{$ENDIF}", "b", ""},
      {"names ignore case", "{$ifdef global}a{$endif}", "a", ""},
      {"nested inside inactive",
       "{$IFDEF NO}{$IFDEF GLOBAL}a{$ELSE}b{$ENDIF}c"
       "{$ELSE}d{$ENDIF}",
       "d", ""},
      {"if elseif chain takes the first true",
       "{$IF defined(NO)}a{$ELSEIF FPC_FULLVERSION>=30200}b"
       "{$ELSEIF defined(GLOBAL)}c{$ELSE}d{$IFEND}",
       "b", ""},
      {"define and undef in the unit",
       "{$DEFINE L}{$IFDEF L}a{$ENDIF}{$UNDEF L}{$IFDEF L}b{$ENDIF}", "a", ""},
      {"macro value", "{$define V:=3}{$if V>2}a{$endif}", "a", ""},
      {"define inside an inactive branch is ignored",
       "{$IFDEF NO}{$DEFINE L}{$ENDIF}{$IFDEF L}a{$ENDIF}", "", ""},
      {"include is read in place", "x {$I defs} {$IFDEF FROMINC}y{$ENDIF}",
       "x d1 y", ""},
      {"long include form with quotes", "{$INCLUDE 'defs.inc'}", "d1", ""},
      {"include with a path and extension", "{$I sub\\x.pp}", "x1", ""},
      {"I+ is a switch, not an include", "{$I+}{$I-}a", "a", ""},
      {"include of a compiler text", "{$I %DATE%}a", "a", ""},
      {"include in inactive code is not read", "{$IFDEF NO}{$I nosuch}{$ENDIF}",
       "", ""},
      {"comment inside skipped code hides a directive",
       "{$IFDEF NO}{ {$ENDIF} }a{$ENDIF}b", "b", ""},
      {"string inside skipped code hides a brace",
       "{$IFDEF NO}s := '{';{$ENDIF}b", "b", ""},
      {"ifopt default switch", "{$IFOPT R+}a{$ELSE}b{$ENDIF}", "b", ""},
      {"ifopt after a switch", "{$R+}{$IFOPT R+}a{$ELSE}b{$ENDIF}", "a", ""},
      {"endif without if", "a\n{$ENDIF}b", "a b",
       "/src/U.PAS:2: $ENDIF without $IF\n"},
      {"else without if", "{$ELSE}", "", "/src/U.PAS:1: $ELSE without $IF\n"},
      {"if without endif", "\n{$IFDEF GLOBAL}a", "a",
       "/src/U.PAS:2: $IF without $ENDIF\n"},
      {"unreadable expression is false", "{$IF declared(X)}a{$ELSE}b{$ENDIF}",
       "b",
       "/src/U.PAS:1: $IF expression cannot be evaluated, taken as false: "
       "declared(X)\n"},
      {"missing include", "{$I nosuch.inc}a", "a",
       "/src/U.PAS:1: include file not found: nosuch.inc\n"},
      {"unreadable include", "{$I locked}a", "a",
       "/src/U.PAS:1: include file cannot be read: locked\n"},
      {"include of itself", "{$I self}", "s1 s2",
       "/src/SELF.INC:1: include file includes itself: self.inc\n"},
      {"includes in a ring", "{$I a}", "a1 b1 b2 a2",
       "/src/B.INC:1: include file includes itself: a\n"},
      {"conditional left open in an include", "{$I openif}{$ENDIF}x", "in x",
       ""},
      {"unterminated comment in the unit", "a\n{ open", "a",
       "/src/U.PAS:2: unterminated comment\n"},
      {"unterminated string is reported once", "s := 'abc\n", "s := 'abc",
       "/src/U.PAS:1: unterminated string\n"},
      {"skipped text is not checked", "{$IFDEF NO}it's\n{$ENDIF}", "", ""},
  };
  for (const auto& c : cases) {
    TResult r = Preprocess(c.source, includes, global);
    EXPECT_EQ(r.tokens, c.tokens) << c.label;
    EXPECT_EQ(r.warnings, c.warnings) << c.label;
  }
}

// fpc reads a NUL as a blank; a Ctrl-Z ends a file, the unit's or an
// include's, and the unit's text past it is not code.
TEST(PreprocessorTest, NulIsABlankAndCtrlZEndsAFile) {
  TFakeIncludes includes;
  const char inc[] = "b1\0b2\x1a b3";
  includes.files = {{"BIN.INC", std::string(inc, sizeof inc - 1)}};
  TTarget fpc;
  std::string error;
  ASSERT_TRUE(MakeTarget("fpc-linux-x86_64", &fpc, &error));
  const char text[] = "a {$I bin} c\0d \x1a e {";
  const std::string source(text, sizeof text - 1);
  TPreprocessor pp("U.PAS", source, fpc.defines, fpc.dialect, &includes,
                   nullptr);
  std::string tokens;
  for (TToken t = pp.Next(); t.kind != TTokenKind::kEnd; t = pp.Next())
    tokens += std::string(t.text) + " ";
  EXPECT_EQ(tokens, "a b1 b2 c d ");
  ASSERT_FALSE(pp.NonCodeRanges().empty());
  EXPECT_EQ(pp.NonCodeRanges().back(),
            (std::pair<size_t, size_t>{15, source.size()}));
}

TEST(PreprocessorTest, UnitDefinesDoNotLeakIntoTheGlobalSet) {
  TFakeIncludes includes;
  TDefines global;
  TPreprocessor pp("U.PAS", "{$DEFINE LOCAL}{$UNDEF G}", global, TDialect{},
                   &includes, nullptr);
  global.Define("G");
  while (pp.Next().kind != TTokenKind::kEnd) {
  }
  EXPECT_TRUE(pp.defines().IsDefined("LOCAL"));
  EXPECT_FALSE(global.IsDefined("LOCAL"));
}

TEST(PreprocessorTest, ModeSwitchesCommentNesting) {
  TFakeIncludes includes;
  TDialect fpc;
  fpc.free_pascal = true;
  fpc.nested_comments = true;
  TDefines none;
  EXPECT_EQ(Preprocess("{ { } a } b", includes, none, fpc).tokens, "b");
  EXPECT_EQ(Preprocess("{$MODE DELPHI}{ { } a } b", includes, none, fpc).tokens,
            "a } b");
}

TEST(PreprocessorTest, NonCodeRangesOfTheUnitFile) {
  TFakeIncludes includes;
  includes.files = {{"I.INC", "inc"}};
  TDefines none;
  const std::string source = "a {c} 'str' {$IFDEF NO} dead {$ENDIF} b {$I i} e";
  TPreprocessor pp("U.PAS", source, none, TDialect{}, &includes, nullptr);
  while (pp.Next().kind != TTokenKind::kEnd) {
  }
  std::string code = source;
  for (auto [begin, end] : pp.NonCodeRanges())
    for (size_t i = begin; i < end; ++i) code[i] = '_';
  EXPECT_EQ(code, "a ___ _____ _________________________ b ______ e");
}

TEST(PreprocessorTest, DeepIncludeChainAndDeepNesting) {
  // 100,000 levels of each: no recursion may follow them.
  constexpr int kDepth = 100000;
  TFakeIncludes includes;
  for (int i = 0; i < kDepth; ++i) {
    includes.files["F" + std::to_string(i) + ".INC"] =
        i + 1 < kDepth ? "{$I f" + std::to_string(i + 1) + "}" : "bottom";
  }
  TDefines none;
  EXPECT_EQ(Preprocess("{$I f0}", includes, none).tokens, "bottom");

  std::string nested;
  for (int i = 0; i < kDepth; ++i) nested += "{$IFNDEF X}";
  nested += "deep";
  for (int i = 0; i < kDepth; ++i) nested += "{$ENDIF}";
  EXPECT_EQ(Preprocess(nested, includes, none).tokens, "deep");
}

}  // namespace
}  // namespace tarnwick
