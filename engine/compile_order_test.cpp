// The compiler's compile order, each row as fpc -va logs it ("Compiling",
// "Load from X (implementation)", "Second load", "Finished compiling").
#include "engine/compile_order.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tarnwick {
namespace {

// "A: B C | D" gives unit A, interface uses B and C, implementation uses D.
TWalkResult Walk(const std::vector<std::string>& units) {
  TWalkResult walk;
  for (const std::string& text : units) {
    std::istringstream in(text);
    TWalkUnit unit;
    in >> unit.name;
    unit.name.pop_back();  // the ':'
    unit.path = unit.name + ".pas";
    bool implementation = false;
    for (std::string word; in >> word;) {
      if (word == "|") {
        implementation = true;
        continue;
      }
      TUsesEntry entry;
      entry.name = word;
      (implementation ? unit.implementation_uses : unit.interface_uses)
          .push_back(entry);
    }
    walk.units.push_back(std::move(unit));
  }
  return walk;
}

// "+B<A" B starts, loaded by A's interface ("<A:impl" its implementation);
// "-B" B finishes; "~B" an earlier compiling of B gives up.
std::string Events(const TWalkResult& walk, const TCompileOrder& order) {
  std::string out;
  for (const TCompileEvent& e : order.events) {
    if (!out.empty()) out += ' ';
    const std::string& name = walk.units[e.unit].name;
    switch (e.kind) {
      case TCompileEvent::kStart:
        out += "+" + name;
        if (e.parent < walk.units.size())
          out += "<" + walk.units[e.parent].name +
                 (e.from_implementation ? ":impl" : "");
        break;
      case TCompileEvent::kFinish:
        out += "-" + name;
        break;
      case TCompileEvent::kAbandon:
        out += "~" + name;
        break;
    }
  }
  return out;
}

TEST(CompileOrderTest, AsTheCompilerLogsIt) {
  struct {
    const char* label;
    std::vector<std::string> units;  // the main file first
    std::string events;
    std::string unfinished;  // "UNIT:NAME" for each unit's unfinished uses
  } cases[] = {
      {"interface uses, depth first",
       {"APP: A B", "A: C", "B:", "C:"},
       "+APP +A<APP +C<A -C -A +B<APP -B -APP",
       ""},
      {"implementation uses after the interface's",
       {"APP: A", "A: B | C", "B:", "C:"},
       "+APP +A<APP +B<A -B +C<A:impl -C -A -APP",
       ""},
      {"a circle through an implementation clause",
       {"APP: A", "A: | B", "B: A"},
       "+APP +A<APP +B<A:impl -B -A -APP",
       "B:A "},
      // A is still reading its interface uses when C asks for it: the
      // compiler loads it a second time and the first compiling finds it
      // done.
      {"a second load of a unit in its interface",
       {"APP: A", "A: B", "B: | C", "C: A"},
       "+APP +A<APP +B<A +C<B:impl +A<C -A -C -B ~A -APP",
       "A:B "},
      {"a unit named twice and itself",
       {"APP: A A APP", "A:"},
       "+APP +A<APP -A -APP",
       ""},
  };
  for (const auto& c : cases) {
    const TWalkResult walk = Walk(c.units);
    const TCompileOrder order = FpcCompileOrder(walk);
    EXPECT_EQ(Events(walk, order), c.events) << c.label;
    std::string unfinished;
    for (size_t i = 0; i < order.unfinished.size(); ++i) {
      for (const std::string& name : order.unfinished[i])
        unfinished += walk.units[i].name + ":" + name + " ";
    }
    EXPECT_EQ(unfinished, c.unfinished) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
