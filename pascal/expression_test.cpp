#include "pascal/expression.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

TEST(ExpressionTest, Evaluates) {
  TDefines d;
  d.Define("CPUX86_64");
  d.Define("FPC_FULLVERSION", "30202");
  d.Define("FLAG");
  d.Define("NAME", "'abc'");
  d.Define("YES", "TRUE");
  const TCondition T = TCondition::kTrue, F = TCondition::kFalse,
                   U = TCondition::kUnknown;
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
      {"unknown in an and", "defined(FLAG) and declared(X)", U},
      {"a constant of the program", "MaxInt > 0", U},
      {"macro without a value is no number", "FLAG > 1", U},
      {"syntax error", "defined(FLAG) and", U},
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
}

}  // namespace
}  // namespace tarnwick
