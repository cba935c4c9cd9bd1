#include "pascal/expression.h"

#include <gtest/gtest.h>

#include <string>

#include "pascal/modes.h"

namespace tarnwick {
namespace {

const TCondition T = TCondition::kTrue, F = TCondition::kFalse,
                 U = TCondition::kUnknown;

TEST(ExpressionTest, Evaluates) {
  TDefines d;
  d.Define("CPUX86_64");
  d.Define("FPC_FULLVERSION", "30202");
  d.Define("FLAG");
  d.Define("NAME", "'abc'");
  d.Define("YES", "TRUE");
  struct {
    const char* label;
    const char* expression;
    TCondition want;
  } cases[] = {
      {"defined", "defined(CPUX86_64)", T},
      {"defined ignores case", "DEFINED(cpux86_64)", T},
      {"not defined", "defined(CPUARM)", F},
      {"undefined", "undefined(CPUARM)", T},
      {"and or not with parentheses",
       "defined(cpuarm) or (defined(flag) and not defined(cpuarm))", T},
      {"version comparison", "FPC_FULLVERSION >= 30200", T},
      {"version comparison false", "FPC_FULLVERSION < 30000", F},
      {"hex number", "FPC_FULLVERSION > $7000", T},
      {"arithmetic", "FPC_FULLVERSION div 10000 = 3", T},
      {"string macro", "NAME = 'abc'", T},
      {"boolean macro", "YES", T},
      {"true and false", "true and not false", T},
      {"xor", "defined(FLAG) xor defined(FLAG)", F},
      {"declared needs the symbol table", "declared(TFoo)", U},
      {"sizeof needs the symbol table", "sizeof(pointer) = 8", U},
      {"unknown that decides an and", "defined(FLAG) and declared(X)", U},
      {"true decides an or", "defined(FLAG) or declared(X)", T},
      {"false decides an and", "false and declared(X)", F},
      {"an or decided from the right", "declared(X) or defined(FLAG)", T},
      {"an and decided from the right", "declared(X) and defined(CPUARM)", F},
      {"unknown that decides an or", "declared(X) or defined(CPUARM)", U},
      {"a constant of the program", "MaxInt > 0", U},
      {"macro without a value is no number", "FLAG > 1", U},
      {"syntax error", "defined(FLAG) and", U},
      {"syntax error is no false", "false and )", U},
      {"unbalanced parenthesis", "(defined(FLAG)", U},
      {"empty", "", U},
      {"division by zero", "1 div 0 = 0", U},
      {"trailing comment ignored", "defined(FLAG) { note }", T},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EvaluateCondition(c.expression, d), c.want) << c.label;
  }
}

TEST(ExpressionTest, DeepNestingIsUnknownNotACrash) {
  TDefines d;
  const std::string deep =
      std::string(100000, '(') + "1" + std::string(100000, ')') + " = 1";
  EXPECT_EQ(EvaluateCondition(deep, d), TCondition::kUnknown);
  const std::string nots = [] {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "not ";
    return s + "true";
  }();
  EXPECT_EQ(EvaluateCondition(nots, d), TCondition::kUnknown);
  TDialect fpc;
  SetCompilerMode("FPC", &fpc, nullptr);
  TFpcConditionContext context;
  context.defines = &d;
  context.dialect = &fpc;
  EXPECT_EQ(EvaluateFpcCondition(deep, context).value, TCondition::kFalse);
  EXPECT_FALSE(EvaluateFpcCondition(deep, context).error.empty());
  EXPECT_EQ(EvaluateFpcCondition(nots, context).value, TCondition::kFalse);
}

// Each row as fpc 3.2.2 takes it in a program, checked with
// "{$IF expr}{$INFO yes}{$ELSE}{$INFO no}{$ENDIF}" (-vi): its value, its
// first error message, and whether strings were compared.
TEST(ExpressionTest, FpcReadsAsFpc322) {
  TDefines d;
  d.Define("FPC");
  d.Define("FPC_FULLVERSION", "30202");
  d.DefineMacro("B", "false");
  d.DefineMacro("SPACED", "3 ");
  d.DefineMacro("NEGATIVE", "-3");
  d.DefineMacro("HEX", "0x10");
  d.DefineMacro("WORD", "abc");
  d.DefineMacro("QUOTED", "'abc'");
  d.DefineMacro("SELF", "SELF");
  d.DefineMacro("CHAIN", "HEX");
  d.DefineMacro("EMPTY", "");
  const std::string kNotBoolean =
      "Compile time expression: Wanted Boolean but got ";
  const std::string kEvaluating =
      "Evaluating a conditional compiling expression";
  struct {
    const char* label;
    const char* expression;
    const char* last_string;
    TCondition want;
    std::string error;
    bool strings;
  } cases[] = {
      {"1 is true", "1", "", T, "", false},
      {"2 is no boolean", "2", "", F, kNotBoolean + "Int64 at IF or ELSEIF",
       false},
      {"a symbol without a value", "FPC", "", F,
       "Macro or compile time variable \"FPC\" does not have any value", false},
      {"no unary minus", "-1 < 0", "", F, kEvaluating, false},
      {"true decides an or", "defined(FPC) or declared(Xyz)", "", T, "", false},
      {"false decides an and", "false and declared(Xyz)", "", F, "", false},
      {"the other side is not evaluated", "false and 2", "", F, "", false},
      {"not evaluated after true either", "true or 2", "", T, "", false},
      {"1 is true in an or", "1 or 2", "", T, "", false},
      {"decided from the right", "declared(Xyz) or defined(FPC)", "", T, "",
       false},
      {"unknown that decides", "declared(Xyz) and defined(FPC)", "", U, "",
       false},
      {"a quoted string is the last string read", "'abc' < 'abd'", "", F, "",
       true},
      {"both quoted strings are that one", "'xyz' = 'abc'", "abc", T, "", true},
      {"so they are never ordered", "'xyz' > 'abc'", "abc", F, "", true},
      {"concatenated last strings", "'a' + 'b' = ''", "", T, "", true},
      {"a macro's false is a string", "B", "", F,
       kNotBoolean + "AnsiString at IF or ELSEIF", false},
      {"a trailing blank makes text", "SPACED = 3", "", F,
       "Incompatible types: got \"AnsiString\" expected \"Int64\"", false},
      {"a negative macro", "NEGATIVE < 0", "", T, "", false},
      {"a C hexadecimal macro", "HEX = 16", "", T, "", false},
      {"a macro naming a macro", "CHAIN = 16", "", T, "", false},
      {"a macro's text is upper-cased", "WORD = QUOTED", "", F, "", true},
      {"quotes stay in a macro's text", "QUOTED = ''", "'ABC'", T, "", true},
      {"an empty macro is empty text", "EMPTY = ''", "", T, "", true},
      {"a macro naming itself stops at 16", "SELF", "", F,
       kNotBoolean + "AnsiString at IF or ELSEIF", false},
      {"text after the expression is ignored", "defined(FPC) garbage here", "",
       T, "", false},
      {"a line comment is two slashes", "defined(FPC) // note", "", F,
       kEvaluating, false},
      {"a brace is an illegal character", "defined(FPC) { note }", "", F,
       "illegal character \"'{'\" ($7B)", false},
      {"defined without parentheses", "defined FPC", "", T, kEvaluating, false},
      {"a dotted name", "defined(A.B)", "", F, kEvaluating, false},
      {"a missing parenthesis", "(defined(FPC)", "", T,
       "Syntax error while parsing a conditional compiling expression", false},
      {"an empty expression", "", "", F, kEvaluating, false},
      {"reals", "1.5 > 1", "", T, "", false},
      {"real division", "7 / 2 = 3.5", "", T, "", false},
      {"sets", "3 in [1,3]", "", T, "", false},
      {"comparisons chain", "1 = 1 = true", "", T, "", false},
      {"not of 1", "not 1", "", F, "", false},
      {"precedence of and", "2 > 1 and 1 = 1", "", T, "", false},
      {"ord", "ord(true) = 1", "", T, "", false},
      {"shifts", "1 shl 4 = 16", "", T, "", false},
      {"hexadecimal", "$10 = 16", "", T, "", false},
      {"mod", "7 mod 4 = 3", "", T, "", false},
      {"the version", "FPC_FULLVERSION >= 30200", "", T, "", false},
      {"undefined is no function outside macpas", "undefined(FOO)", "", U, "",
       false},
      {"a name that may be a constant", "MaxInt > 0", "", U, "", false},
      {"sizeof needs the symbol table", "sizeof(Integer) = 4", "", U, "",
       false},
      {"an undefined division", "5 div 0 = 0", "", U, "", false},
  };
  TDialect fpc;
  SetCompilerMode("FPC", &fpc, nullptr);
  for (const auto& c : cases) {
    TFpcConditionContext context;
    context.defines = &d;
    context.dialect = &fpc;
    context.last_string = c.last_string;
    TFpcCondition r = EvaluateFpcCondition(c.expression, context);
    EXPECT_EQ(r.value, c.want) << c.label;
    EXPECT_EQ(r.error, c.error) << c.label;
    EXPECT_EQ(r.compared_strings, c.strings) << c.label;
  }
}

TEST(ExpressionTest, FpcMacPasAndUnknownStrings) {
  TDefines d;
  d.Define("FPC");
  TDialect mac;
  SetCompilerMode("MACPAS", &mac, &d);
  mac.switches['R'] = true;
  TFpcConditionContext context;
  context.defines = &d;
  context.dialect = &mac;
  struct {
    const char* label;
    const char* expression;
    TCondition want;
    bool error;
  } cases[] = {
      {"undefined takes a bare name", "undefined FOO", T, false},
      {"not with parentheses", "undefined(FOO)", F, true},
      {"defined without parentheses", "defined FPC", T, false},
      {"option", "option(R)", T, false},
      {"an undefined name is an error", "NOSUCH = 1", U, true},
  };
  for (const auto& c : cases) {
    TFpcCondition r = EvaluateFpcCondition(c.expression, context);
    EXPECT_EQ(r.value, c.want) << c.label;
    EXPECT_EQ(!r.error.empty(), c.error) << c.label << ": " << r.error;
  }

  TDialect fpc;
  SetCompilerMode("FPC", &fpc, nullptr);
  context.dialect = &fpc;
  context.last_string_known = false;
  EXPECT_EQ(EvaluateFpcCondition("'a' = 'a'", context).value,
            TCondition::kUnknown);
}

TEST(ExpressionTest, FpcValInteger) {
  struct {
    const char* text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"12", true, 12},
      {" 12", true, 12},
      {"12 ", false, 0},
      {"-3", true, -3},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"x10", true, 16},
      {"%101", true, 5},
      {"&17", true, 15},
      {"$", false, 0},
      {"", false, 0},
      {"1_000", false, 0},
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"$FFFFFFFFFFFFFFFF", true, -1},
  };
  for (const auto& c : cases) {
    int64_t v = 0;
    EXPECT_EQ(FpcValInteger(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace tarnwick
