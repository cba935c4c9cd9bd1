#include "engine/why.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TWalkUnit Unit(std::string name, std::vector<std::string> uses,
               std::vector<std::string> impl = {}) {
  TWalkUnit unit{std::move(name), "", {}, {}};
  int line = 1;
  for (std::string& n : uses) {
    TUsesEntry e;
    e.name = std::move(n);
    e.line = line++;
    unit.interface_uses.push_back(std::move(e));
  }
  for (std::string& n : impl) {
    TUsesEntry e;
    e.name = std::move(n);
    e.line = line++;
    unit.implementation_uses.push_back(std::move(e));
  }
  return unit;
}

TEST(Why, ShortestChainFromTheMainFile) {
  struct Case {
    const char* label;
    std::vector<TWalkUnit> units;
    std::vector<std::string> missing;
    const char* name;
    const char* want;  // "A>B B>C" steps
  } cases[] = {
      {"direct", {Unit("APP", {"A"}), Unit("A", {})}, {}, "a", "APP>A"},
      {"the shorter of two chains",
       {Unit("APP", {"A", "B"}), Unit("A", {"C"}), Unit("B", {}),
        Unit("C", {"B"})},
       {},
       "C",
       "APP>A A>C"},
      {"implementation uses count",
       {Unit("APP", {"A"}), Unit("A", {}, {"B"}), Unit("B", {})},
       {},
       "B",
       "APP>A A>B"},
      {"among equal chains, the first the walk met",
       {Unit("APP", {"A", "B"}), Unit("A", {"X"}), Unit("B", {"X"}),
        Unit("X", {})},
       {},
       "X",
       "APP>A A>X"},
      {"a name that was not found ends a chain",
       {Unit("APP", {"A"}), Unit("A", {"SYSUTILS"})},
       {"SYSUTILS"},
       "SysUtils",
       "APP>A A>SYSUTILS"},
      {"dotted names",
       {Unit("APP", {"SYSTEM.SYSUTILS"})},
       {},
       "System.SysUtils",
       "APP>SYSTEM.SYSUTILS"},
      {"cycles end", {Unit("APP", {"A"}), Unit("A", {"APP"})}, {}, "Z", ""},
      {"the main file itself", {Unit("APP", {})}, {}, "APP", ""},
  };
  for (const Case& c : cases) {
    TWalkResult walk;
    walk.units = c.units;
    walk.missing = c.missing;
    std::string got;
    for (const TWhyStep& step : ShortestUsesChain(walk, c.name)) {
      if (!got.empty()) got += ' ';
      got += walk.units[step.from].name + ">" + step.Entry(walk).name;
    }
    EXPECT_EQ(got, c.want) << c.label;
  }
}

TEST(Why, ColumnsCountBytesFromTheLineStart) {
  struct Case {
    const char* text;
    size_t offset;
    int want;
  } cases[] = {
      {"uses A;", 5, 6}, {"x\n  A", 4, 3}, {"x\r\n\tA", 4, 2},
      {"x\rA", 2, 1},    {"", 0, 1},       {"ab", 99, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColumnOf(c.text, c.offset), c.want) << c.text;
}

}  // namespace
}  // namespace tarnwick
