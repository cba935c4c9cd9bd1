#include "pascal/unit_walk.h"

#include <gtest/gtest.h>

#include "pascal/uses_graph.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

class TNoIncludes : public TIncludeSource {
 public:
  std::string FindInclude(const std::string&, std::string_view) override {
    return "";
  }
  bool ReadFile(const std::string&, std::string*) override { return false; }
  std::string HostPath(const std::string& path) override { return path; }
};

std::string Names(const std::vector<TUsesEntry>& entries) {
  std::string out;
  for (const TUsesEntry& e : entries) {
    if (!out.empty()) out += ' ';
    out += e.name;
    if (!e.in_path.empty()) out += "=" + e.in_path;
  }
  return out;
}

TEST(UsesClausesTest, ReadsTheClausesOfEachKindOfFile) {
  struct {
    const char* label;
    const char* source;
    const char* interface_uses;
    const char* implementation_uses;
  } cases[] = {
      {"program", "program P(input, output); uses A, B; begin end.", "A B", ""},
      {"main file without a heading", "uses A; begin end.", "A", ""},
      {"unit sections",
       "unit U; interface uses A; type I = interface end; implementation "
       "uses B, C; end.",
       "A", "B C"},
      {"unit with hints and no interface uses",
       "unit U platform; interface const X = 1; implementation uses B; end.",
       "", "B"},
      {"in paths and dotted names",
       "program P; uses System.SysUtils, X in '..\\x''s\\X.pas', Y in 'y.pas' "
       "{comment}; begin end.",
       "SYSTEM.SYSUTILS X=..\\x's\\X.pas Y=y.pas", ""},
      {"the word uses in comments and strings",
       "program P; { uses Z; } // uses W\n uses A; const s = 'uses V;'; end.",
       "A", ""},
      {"names upper-cased, 8-bit bytes kept", "program P; uses ab\xe9; end.",
       "AB\xe9", ""},
      {"library", "library L; uses A; exports F; end.", "A", ""},
      {"package contains",
       "package K; requires rtl, vcl; contains A, B in "
       "'b.pas'; end.",
       "A B=b.pas", ""},
      {"clause never closed", "program P; uses A, B", "A B", ""},
      {"junk in a clause is stepped over", "program P; uses A 1 2, , B; end.",
       "A B", ""},
      {"implementation found past a comment that names it",
       "unit U; interface { implementation uses X; } implementation uses B; "
       "end.",
       "", "B"},
  };
  TNoIncludes includes;
  TDefines none;
  for (const auto& c : cases) {
    TPreprocessor pp("U.PAS", c.source, none, TDialect{}, &includes, nullptr);
    TUsesClauses clauses = ReadUsesClauses(pp);
    EXPECT_EQ(Names(clauses.interface_uses), c.interface_uses) << c.label;
    EXPECT_EQ(Names(clauses.implementation_uses), c.implementation_uses)
        << c.label;
  }
}

class WalkTest : public ::testing::Test {
 protected:
  WalkTest() : fs_("Z:\\work"), scoped_(&fs_) {}
  TWalkResult Walk(const std::string& project = "Z:\\p\\App.dpr") {
    TUnitFinder finder(
        fs_, project,
        [&](const std::string& p, int line, const std::string& t) {
          warnings_ += p + ":" + std::to_string(line) + ": " + t + "\n";
        });
    TDefines none;
    return WalkProject(
        finder, project, "APP", none, TDialect{},
        [&](const std::string& p, int line, const std::string& t) {
          warnings_ += p + ":" + std::to_string(line) + ": " + t + "\n";
        });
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
  TScopedFileSystem scoped_;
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
  fs_.AddFile("Z:\\work\\D.pas", "unit D; interface implementation end.");
  fs_.AddFile("Z:\\p\\lib\\E.dpr", "unit E; interface implementation end.");
  TWalkResult walk = Walk();
  EXPECT_EQ(UnitNames(walk),
            "A@Z:\\p\\A.pp\nAPP@Z:\\p\\App.dpr\nB@Z:\\p\\lib\\B.pp\n"
            "C@Z:\\other\\C.pas\nD@Z:\\work\\D.pas\nE@Z:\\p\\lib\\E.dpr\n");
  EXPECT_EQ(walk.missing, std::vector<std::string>{"F"});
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
          std::to_string(1000000 + i + 1).insert(0, "U"));
  }
  EXPECT_TRUE(InterfaceCycles(walk).empty());
  walk.units.back().interface_uses.push_back("U1000000");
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
    return TWalkUnit{std::move(name), "", std::move(uses), std::move(impl)};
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
  walk.units = {{"A", "a\"b\\c", {"B"}, {}}, {"B", "b", {}, {"A"}}};
  EXPECT_EQ(UsesGraphDot(walk, [](const std::string& p) { return p; }),
            "digraph uses {\n"
            "  \"A\" [tooltip=\"a\\\"b\\\\c\"];\n"
            "  \"B\" [tooltip=\"b\"];\n"
            "  \"A\" -> \"B\";\n"
            "  \"B\" -> \"A\" [style=dashed];\n"
            "}\n");
}

}  // namespace
}  // namespace tarnwick
