#include "engine/unit_walk.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/exact_project.h"
#include "engine/uses_graph.h"
#include "engine/walk_search.h"
#include "pascal/targets.h"
#include "platform/mem_file_system.h"
#include "platform/testing/file_system_wrapper.h"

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
  fs_.AddFile("Z:\\p\\A.pp", "unit A; interface implementation end.");
  fs_.AddFile("Z:\\p\\lib\\b.PP", "unit B; interface implementation end.");
  fs_.AddFile("Z:\\p\\lib\\B.dpr", "program B; end.");
  fs_.AddFile("Z:\\other\\C.pas", "unit C; interface implementation end.");
  // The compiler's working folder is the project's, not the process's.
  fs_.AddFile("Z:\\work\\D.pas", "unit D; interface implementation end.");
  fs_.AddFile("Z:\\p\\lib\\E.dpr", "unit E; interface implementation end.");
  TWalkResult walk = Walk();
  // Delphi compiles .pas files only, and neither a .pp nor a .dpr is one.
  EXPECT_EQ(UnitNames(walk),
            "A@Z:\\p\\lib\\A.pas\nAPP@Z:\\p\\App.dpr\n"
            "C@Z:\\other\\C.pas\n");
  EXPECT_EQ(walk.missing, (std::vector<std::string>{"B", "D", "E", "F"}));
  EXPECT_EQ(warnings_, "");
}

TEST_F(WalkTest, InPathComesFirstAndFallsBackToTheSearch) {
  fs_.AddFile("Z:\\p\\App.dpr",
              "program App; uses A in '..\\src\\A.pas', B in 'nosuch.pas'; "
              "end.");
  fs_.AddFile("Z:\\p\\A.pas", "unit A; interface implementation end.");
  fs_.AddFile("Z:\\src\\a.PAS", "unit A; interface implementation end.");
  fs_.AddFile("Z:\\p\\B.pas", "unit B; interface implementation end.");
  // Found ignoring case, spelled as on disk.
  EXPECT_EQ(UnitNames(Walk()),
            "A@Z:\\src\\a.PAS\nAPP@Z:\\p\\App.dpr\nB@Z:\\p\\B.pas\n");
}

// Walks Z:\\p\\App.dpr with fpc's lookup, the unit path Z:\\lib1;Z:\\lib2,
// the include path Z:\\inc and the unit scope System.
TWalkResult FpcWalk(TFileSystem& fs, const TWalkOptions& options = {},
                    size_t* listings = nullptr) {
  TProjectConfig config;
  config.main_source = "Z:\\p\\App.dpr";
  config.unit_path = {"Z:\\lib1", "Z:\\lib2"};
  config.include_path = {"Z:\\inc"};
  config.unit_scopes = {"System"};
  TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  TTarget target;
  std::string error;
  EXPECT_TRUE(MakeTarget("fpc-linux-x86_64", &target, &error)) << error;
  TWalkResult walk =
      WalkProject(finder, config.main_source, "APP", target.defines,
                  target.dialect, nullptr, options);
  if (listings) *listings = finder.folder_index().listings();
  return walk;
}

TEST(WalkLookup, CompiledUnitsAreNotMissingAndScopesNameTheirUnit) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr",
             "program App; uses SysUtils, System.SysUtils, Classes, Gone, "
             "Strutils; begin end.");
  fs.AddFile("Z:\\lib1\\System.SysUtils.pas",
             "unit System.SysUtils; interface uses types; implementation "
             "end.");
  fs.AddFile("Z:\\lib2\\types.ppu", "");
  fs.AddFile("Z:\\lib2\\Classes.ppu", "");
  // Spelled neither as written, nor in lower or upper case: not fpc's.
  fs.AddFile("Z:\\p\\StrUtils.pas",
             "unit StrUtils; interface implementation end.");
  fs.AddFile("Z:\\lib1\\strutils.ppu", "");
  TWalkResult walk = FpcWalk(fs);
  std::vector<std::string> units, compiled;
  for (const TWalkUnit& u : walk.units) units.push_back(u.name + " " + u.path);
  for (const TCompiledUnit& u : walk.compiled)
    compiled.push_back(u.name + " " + u.path);
  EXPECT_EQ(units, (std::vector<std::string>{
                       "APP Z:\\p\\App.dpr",
                       "SYSTEM.SYSUTILS Z:\\lib1\\System.SysUtils.pas"}));
  EXPECT_EQ(compiled,
            (std::vector<std::string>{"CLASSES Z:\\lib2\\Classes.ppu",
                                      "STRUTILS Z:\\lib1\\strutils.ppu",
                                      "TYPES Z:\\lib2\\types.ppu"}));
  EXPECT_EQ(walk.missing, std::vector<std::string>{"GONE"});
  EXPECT_EQ(walk.UnitNameOf("SYSUTILS"), "SYSTEM.SYSUTILS");
  EXPECT_EQ(walk.UnitNameOf("CLASSES"), "CLASSES");
}

// {$UNITPATH} holds for the uses of its own unit only; a name that unit
// finds through it is found, whoever named it first.
TEST(WalkLookup, AUnitsOwnUnitPathFindsItsUses) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr",
             "program App; {$UNITPATH sub} uses A, B, C; begin end.");
  fs.AddFile("Z:\\p\\sub\\A.pas",
             "unit A; {$UNITPATH ../../other} interface uses B, D; "
             "implementation end.");
  fs.AddFile("Z:\\other\\B.pas", "unit B; interface implementation end.");
  fs.AddFile("Z:\\other\\C.pas", "unit C; interface implementation end.");
  fs.AddFile("Z:\\p\\sub\\D.pas", "unit D; interface implementation end.");
  TWalkResult walk = FpcWalk(fs);
  std::vector<std::string> units;
  for (const TWalkUnit& u : walk.units) units.push_back(u.name + " " + u.path);
  EXPECT_EQ(units, (std::vector<std::string>{"APP Z:\\p\\App.dpr",
                                             "A Z:\\p\\sub\\A.pas",
                                             "B Z:\\other\\B.pas"}));
  // C: App's own path does not hold it; D: A's path is not App's.
  EXPECT_EQ(walk.missing, (std::vector<std::string>{"C", "D"}));
}

// A compiler tries a dozen names in each folder for each unit; the walk
// lists each folder once, and reads each file once, a search included.
TEST(WalkLookup, EachFolderListedOnceEachFileReadOnce) {
  TMemFileSystem mem;
  mem.AddFile("Z:\\p\\App.dpr",
              "program App; {$I common.inc} uses A, B, Gone; begin end.");
  mem.AddFile("Z:\\lib1\\A.pas",
              "unit A; {$I common.inc} interface uses B; implementation end.");
  mem.AddFile("Z:\\lib2\\B.pas",
              "unit B; {$I common.inc} interface implementation const "
              "S = 'needle'; end.");
  mem.AddFile("Z:\\inc\\common.inc", "{$DEFINE X} // needle");
  TFileSystemWrapper fs(mem);
  TWalkSearch search({"NEEDLE", false, false, true, false});
  size_t listings = 0;
  TWalkResult walk = FpcWalk(fs, search.Options(), &listings);
  EXPECT_EQ(walk.units.size(), 3u);
  EXPECT_EQ(fs.reads, 4) << "three units and their one include";
  EXPECT_EQ(fs.listings, 4) << "Z:\\p, Z:\\lib1, Z:\\lib2 and Z:\\inc";
  EXPECT_EQ(listings, 4u);

  TExactProject project;
  project.walk = std::move(walk);
  project.sorted = {0, 1, 2};
  std::vector<std::string> searched;
  for (const TSearchedFile& file : search.Take(project))
    searched.push_back(file.path + " " + std::to_string(file.matches.size()));
  // The needle is in a string and an include: no code holds it.
  EXPECT_EQ(searched,
            (std::vector<std::string>{"Z:\\p\\App.dpr 0", "Z:\\lib1\\A.pas 0",
                                      "Z:\\lib2\\B.pas 0"}));
}

// --code takes the non-code ranges from the walk's own reading, which
// must then not skim: a character code skimmed over would count as code.
TEST(WalkLookup, CodeOnlySearchSeesEveryStringOfTheOnePass) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr", "program App; uses A; begin end.");
  fs.AddFile("Z:\\p\\A.pas",
             "unit A; interface const C = #65; D = 65; implementation "
             "const E = #65; end.");
  for (bool code : {false, true}) {
    TWalkSearch search({"65", false, false, code, false});
    TExactProject project;
    project.walk = FpcWalk(fs, search.Options());
    project.sorted = {1};
    std::vector<TSearchedFile> files = search.Take(project);
    ASSERT_EQ(files.size(), 1u);
    std::vector<int64_t> columns;
    for (const TFoundMatch& m : files[0].matches) columns.push_back(m.column);
    const std::vector<int64_t> want =
        code ? std::vector<int64_t>{38} : std::vector<int64_t>{30, 38, 68};
    EXPECT_EQ(columns, want) << (code ? "code" : "all");
  }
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
    std::vector<TWalkUnit> units;
    std::vector<std::string> cycles;
    std::map<std::string, std::string> scoped;
  } cases[] = {
      {"none", {unit("A", {"B"}), unit("B", {})}, {}, {}},
      {"implementation uses close no cycle",
       {unit("A", {"B"}), unit("B", {}, {"A"})},
       {},
       {}},
      {"self use", {unit("A", {"A"})}, {"A -> A"}, {}},
      {"two rings sharing a unit, each once",
       {unit("C", {"A"}), unit("A", {"B", "C"}), unit("B", {"A", "D"}),
        unit("D", {"C"})},
       {"A -> B -> A", "A -> C -> A", "A -> B -> D -> C -> A"},
       {}},
      {"missing units make no edges", {unit("A", {"Z"})}, {}, {}},
      {"a name found under a unit scope is that unit",
       {unit("A", {"B"}), unit("S.B", {"A"})},
       {"A -> S.B -> A"},
       {{"B", "S.B"}}},
  };
  for (const auto& c : cases) {
    TWalkResult walk;
    walk.units = c.units;
    walk.scoped = c.scoped;
    std::vector<std::string> got;
    for (const auto& cycle : InterfaceCycles(walk)) {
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
