#include "engine/unit_walk.h"

#include <gtest/gtest.h>

#include "engine/exact_project.h"
#include "engine/uses_graph.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

TUsesEntry Entry(std::string name) {
  TUsesEntry entry;
  entry.name = std::move(name);
  return entry;
}

class WalkTest : public ::testing::Test {
 protected:
  WalkTest() : fs_("Z:\\work") {}
  TWalkResult Walk(const std::string& project = "Z:\\p\\App.dpr") {
    TExactRequest request;
    request.project = project;
    request.target = "delphi-win32";
    TExactProject opened;
    TExactFailure failure;
    EXPECT_TRUE(OpenExactProject(
        fs_, request,
        [&](const std::string& p, int line, const std::string& t) {
          warnings_ += p + ":" + std::to_string(line) + ": " + t + "\n";
        },
        &opened, &failure))
        << failure.detail;
    // The engine never reads nor moves the process's current directory.
    EXPECT_EQ(fs_.GetCurrentDir(), "Z:\\work");
    return std::move(opened.walk);
  }
  static std::string UnitNames(const TWalkResult& walk) {
    std::vector<std::string> names;
    for (const TWalkUnit& u : walk.units)
      names.push_back(u.name + "@" + u.path);
    SortNames(&names);
    std::string out;
    for (const std::string& n : names) out += n + "\n";
    return out;
  }
  TMemFileSystem fs_;
  std::string warnings_;
};

TEST_F(WalkTest, LookupOrderAndExtensions) {
  fs_.AddFile("Z:\\p\\App.dpr", "program App; uses A, B, C, D, E, F; end.");
  fs_.AddFile("Z:\\p\\App.DOF",
              "[Directories]\nSearchPath= lib ; ..\\other;;\n");
  fs_.AddFile("Z:\\p\\lib\\A.pas", "unit A; interface implementation end.");
  fs_.AddFile("Z:\\p\\A.pp", "unit A; interface implementation end.");  // wins
  fs_.AddFile("Z:\\p\\lib\\b.PP", "unit B; interface implementation end.");
  fs_.AddFile("Z:\\p\\lib\\B.dpr", "program B; end.");
  fs_.AddFile("Z:\\other\\C.pas", "unit C; interface implementation end.");
  // The compiler's working folder is the project's, not the process's.
  fs_.AddFile("Z:\\work\\D.pas", "unit D; interface implementation end.");
  fs_.AddFile("Z:\\p\\lib\\E.dpr", "unit E; interface implementation end.");
  TWalkResult walk = Walk();
  EXPECT_EQ(UnitNames(walk),
            "A@Z:\\p\\A.pp\nAPP@Z:\\p\\App.dpr\nB@Z:\\p\\lib\\B.pp\n"
            "C@Z:\\other\\C.pas\nE@Z:\\p\\lib\\E.dpr\n");
  EXPECT_EQ(walk.missing, (std::vector<std::string>{"D", "F"}));
  EXPECT_EQ(warnings_, "");
}

TEST_F(WalkTest, InPathComesFirstAndFallsBackToTheSearch) {
  fs_.AddFile("Z:\\p\\App.dpr",
              "program App; uses A in '..\\src\\A.pas', B in 'nosuch.pas'; "
              "end.");
  fs_.AddFile("Z:\\p\\A.pas", "unit A; interface implementation end.");
  fs_.AddFile("Z:\\src\\a.PAS", "unit A; interface implementation end.");
  fs_.AddFile("Z:\\p\\B.pas", "unit B; interface implementation end.");
  EXPECT_EQ(UnitNames(Walk()),
            "A@Z:\\src\\A.pas\nAPP@Z:\\p\\App.dpr\nB@Z:\\p\\B.pas\n");
}

TEST(UsesGraphTest, LongChainsAndRingsWithoutRecursion) {
  // 100,000 levels: the search for cycles keeps its path on the heap.
  constexpr int kUnits = 100000;
  TWalkResult walk;
  for (int i = 0; i < kUnits; ++i) {
    walk.units.push_back({"U" + std::to_string(1000000 + i), "", {}, {}});
    if (i + 1 < kUnits)
      walk.units.back().interface_uses.push_back(
          Entry("U" + std::to_string(1000000 + i + 1)));
  }
  EXPECT_TRUE(InterfaceCycles(walk).empty());
  walk.units.back().interface_uses.push_back(Entry("U1000000"));
  auto cycles = InterfaceCycles(walk);
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].size(), static_cast<size_t>(kUnits) + 1);
}

TEST_F(WalkTest, UnreadableOptionsFileAndUnitAreWarnings) {
  fs_.AddFile("Z:\\p\\App.dpr", "program App; uses A, B; end.");
  fs_.AddUnreadableFile("Z:\\p\\App.DOF");
  fs_.AddUnreadableFile("Z:\\p\\A.pas");
  fs_.AddFile("Z:\\p\\B.pas", "unit B; interface implementation end.");
  EXPECT_EQ(UnitNames(Walk()),
            "A@Z:\\p\\A.pas\nAPP@Z:\\p\\App.dpr\nB@Z:\\p\\B.pas\n");
  EXPECT_EQ(warnings_,
            "/p/App.DOF:1: options file cannot be read\n"
            "/p/A.pas:1: unit file cannot be read\n");
}

TEST(UsesGraphTest, CyclesEachOnceShortestFirst) {
  auto unit = [](std::string name, std::vector<std::string> uses,
                 std::vector<std::string> impl = {}) {
    TWalkUnit u{std::move(name), "", {}, {}};
    for (std::string& n : uses) u.interface_uses.push_back(Entry(std::move(n)));
    for (std::string& n : impl)
      u.implementation_uses.push_back(Entry(std::move(n)));
    return u;
  };
  struct {
    const char* label;
    TWalkResult walk;
    std::vector<std::string> cycles;
  } cases[] = {
      {"none", {{unit("A", {"B"}), unit("B", {})}, {}}, {}},
      {"implementation uses close no cycle",
       {{unit("A", {"B"}), unit("B", {}, {"A"})}, {}},
       {}},
      {"self use", {{unit("A", {"A"})}, {}}, {"A -> A"}},
      {"two rings sharing a unit, each once",
       {{unit("C", {"A"}), unit("A", {"B", "C"}), unit("B", {"A", "D"}),
         unit("D", {"C"})},
        {}},
       {"A -> B -> A", "A -> C -> A", "A -> B -> D -> C -> A"}},
      {"missing units make no edges", {{unit("A", {"Z"})}, {"Z"}}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& cycle : InterfaceCycles(c.walk)) {
      std::string line;
      for (const std::string& n : cycle)
        line += (line.empty() ? "" : " -> ") + n;
      got.push_back(line);
    }
    EXPECT_EQ(got, c.cycles) << c.label;
  }
}

TEST(UsesGraphTest, DotQuotesNamesAndPaths) {
  TWalkResult walk;
  walk.units = {{"A", "a\"b\\c", {Entry("B")}, {}},
                {"B", "b", {}, {Entry("A")}}};
  EXPECT_EQ(UsesGraphDot(walk, [](const std::string& p) { return p; }),
            "digraph uses {\n"
            "  \"A\" [tooltip=\"a\\\"b\\\\c\"];\n"
            "  \"B\" [tooltip=\"b\"];\n"
            "  \"A\" -> \"B\";\n"
            "  \"B\" -> \"A\" [style=dashed];\n"
            "}\n");
}

TEST_F(WalkTest, APackageWalksFromEachOfItsUnits) {
  fs_.AddFile("Z:\\pk\\pkg.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="pkg"/>
    <Files>
      <Item><Filename Value="one.pas"/></Item>
      <Item><Filename Value="sub/two.pas"/></Item>
      <Item><Filename Value="three.pas"/></Item>
    </Files>
  </Package>
</CONFIG>
)xml");
  // one uses two, which lies outside the unit path: the package names its
  // file, so it is found after all.
  fs_.AddFile("Z:\\pk\\one.pas",
              "unit one; interface uses two, gone; implementation end.");
  fs_.AddFile("Z:\\pk\\sub\\two.pas",
              "unit two; interface implementation end.");
  fs_.AddFile("Z:\\pk\\three.pas",
              "unit three; interface uses one; implementation end.");
  TWalkResult walk = Walk("Z:\\pk\\pkg.lpk");
  EXPECT_EQ(UnitNames(walk),
            "ONE@Z:\\pk\\one.pas\n"
            "THREE@Z:\\pk\\three.pas\n"
            "TWO@Z:\\pk\\sub\\two.pas\n");
  ASSERT_FALSE(walk.units.empty());
  EXPECT_EQ(walk.units[0].name, "ONE");
  EXPECT_EQ(walk.missing, std::vector<std::string>{"GONE"});
  EXPECT_EQ(warnings_, "");
}

}  // namespace
}  // namespace tarnwick
