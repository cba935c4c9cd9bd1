#include "engine/uses_chain.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TUsesEntry Entry(std::string name) {
  TUsesEntry entry;
  entry.name = std::move(name);
  return entry;
}

// APP uses A, B; A uses C (implementation); B uses C, D; D uses APP.
TWalkResult Project() {
  TWalkResult walk;
  walk.units = {
      {"APP", "app", {Entry("A"), Entry("B")}, {}},
      {"A", "a", {Entry("MISSING")}, {Entry("C")}},
      {"B", "b", {Entry("C"), Entry("D")}, {}},
      {"C", "c", {}, {}},
      {"D", "d", {Entry("APP")}, {}},
  };
  return walk;
}

TEST(UsesChain, TakesTheShortestChainFromTheMainFile) {
  struct Case {
    const char* label;
    const char* unit;
    std::optional<std::string> want;  // "USER uses NEXT" steps
  };
  const Case cases[] = {
      {"a direct use", "B", "APP uses B"},
      {"two steps, the first entry first", "C", "APP uses A, A uses C"},
      {"through the second entry", "D", "APP uses B, B uses D"},
      {"the main file itself", "APP", ""},
      {"a missing unit is not reached", "MISSING", std::nullopt},
      {"no such unit", "NONE", std::nullopt},
  };
  const TWalkResult walk = Project();
  for (const Case& c : cases) {
    std::optional<std::vector<TUsesStep>> chain = UsesChain(walk, c.unit);
    std::optional<std::string> got;
    if (chain) {
      got = "";
      for (const TUsesStep& step : *chain) {
        if (!got->empty()) *got += ", ";
        *got +=
            walk.units[step.unit].name + " uses " + StepEntry(walk, step).name;
      }
    }
    EXPECT_EQ(got, c.want) << c.label;
  }
  EXPECT_FALSE(UsesChain(TWalkResult{}, "A"));
}

}  // namespace
}  // namespace tarnwick
