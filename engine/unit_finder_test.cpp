/*
 * Checks the finder's answers against tables of cases. Each row gets a fresh in-memory file system
 * of empty files and a fresh finder for a project in Z:\p, so nothing a lookup finds or memoizes
 * carries over from one row to the next. CheckUnits and CheckIncludes run unit rows and include
 * rows under either rule set and compare one string per row. Further tests cover a unit's own path
 * directives, SourceBeforeUnitPath, packages compiled first and the order of folders().
 */
#include "engine/unit_finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

// A project in Z:\p (the compiler's current folder) whose main file lies
// in Z:\p\src, with the unit path Z:\lib1;Z:\lib2 and the include path
// Z:\inc, unless a row says otherwise.
struct TSetup {
  // Absolute paths, each added as an empty file: only the names and the folders they make matter
  // to a lookup.
  std::vector<std::string> files;
  // A row written {{files}, {"S"}} sets the scopes, and {{files}, {}, "Z:\\out"} passes empty
  // scopes to reach the output folder. No row here sets unit_path, so it keeps both folders.
  std::vector<std::string> scopes = {};
  std::string output_dir = "";
  std::vector<std::string> unit_path = {"Z:\\lib1", "Z:\\lib2"};
};

// The files go in before the finder is built. The finder keeps a reference to `fs` (its fs_
// member), so the caller's file system must outlive the finder returned.
TUnitFinder MakeFinder(TMemFileSystem& fs, const TSetup& setup,
                       TLookupRules rules) {
  for (const std::string& file : setup.files) fs.AddFile(file, "");
  TProjectConfig config;
  // The main file's folder, Z:\p\src, differs from the project folder Z:\p; many rows tell these
  // two folders apart.
  config.main_source = "Z:\\p\\src\\App.lpr";
  config.unit_path = setup.unit_path;
  config.include_path = {"Z:\\inc"};
  config.unit_scopes = setup.scopes;
  config.unit_output_dir = setup.output_dir;
  return TUnitFinder(fs, config, "Z:\\p", rules);
}

// Each name ends in a space so that the joined string reads "KIND NAME PATH". A missing unit
// therefore gives "missing U " with a trailing space, because its path is empty.
std::string KindName(TUnitKind kind) {
  switch (kind) {
    case TUnitKind::kSource:
      return "source ";
    case TUnitKind::kCompiled:
      return "compiled ";
    case TUnitKind::kMissing:
      return "missing ";
  }
  // Reached only for a value outside the three kinds.
  return "";
}

struct TUnitCase {
  const char* label;
  TSetup setup;
  const char* name;  // as written in the uses clause
  const char* in_path;
  std::string want;  // "KIND NAME PATH"
};

// The in-memory file system is built with "Z:\\elsewhere". The "nowhere" row puts its file in that
// folder, which no search path names, and expects the unit to be missing.
void CheckUnits(const TUnitCase* cases, size_t count, TLookupRules rules) {
  for (size_t i = 0; i < count; ++i) {
    const TUnitCase& c = cases[i];
    TMemFileSystem fs("Z:\\elsewhere");
    TUnitFinder finder = MakeFinder(fs, c.setup, rules);
    // Lookups belong to the unit last started, so a unit is started before FindUnit; the main file
    // stands in as the unit doing the using.
    finder.StartUnit("Z:\\p\\src\\App.lpr");
    TUnitLookup found = finder.FindUnit(c.name, c.in_path);
    // The label goes into the failure message so that a failing row can be identified.
    EXPECT_EQ(KindName(found.kind) + found.name + " " + found.path, c.want)
        << c.label;
  }
}

// fpc 3.2.2 on Linux, as `fpc -vt` shows it searching.
TEST(UnitFinder, FindsUnitsAsFreePascalDoes) {
  // Worked rows: LongUnitName has twelve letters, so its first eight, "LongUnit", are tried in
  // lower case and Z:\lib1\longunit.pas is found, while the name stays LONGUNITNAME. Myunit.pas
  // and myunit.PAS match none of the spellings MyUnit, myunit or MYUNIT (extension included), so
  // that unit is missing. Z:\lib1\U.pas beats Z:\lib2\U.pp because each folder tries both
  // extensions before the next folder.
  const TUnitCase cases[] = {
      {"NAME.pp before NAME.pas",
       {{"Z:\\p\\U.pas", "Z:\\p\\U.pp"}},
       "U",
       "",
       "source U Z:\\p\\U.pp"},
      {"a lower-case .pp before the exact .pas",
       {{"Z:\\p\\MyUnit.pas", "Z:\\p\\myunit.pp"}},
       "MyUnit",
       "",
       "source MYUNIT Z:\\p\\myunit.pp"},
      {"upper case, the extension too",
       {{"Z:\\p\\MYUNIT.PAS"}},
       "MyUnit",
       "",
       "source MYUNIT Z:\\p\\MYUNIT.PAS"},
      {"another mixed case is not the file",
       {{"Z:\\p\\Myunit.pas", "Z:\\p\\myunit.PAS"}},
       "MyUnit",
       "",
       "missing MYUNIT "},
      {"a .dpr is no unit", {{"Z:\\p\\U.dpr"}}, "U", "", "missing U "},
      {"the current folder before the main file's",
       {{"Z:\\p\\src\\U.pas", "Z:\\p\\U.pas"}},
       "U",
       "",
       "source U Z:\\p\\U.pas"},
      {"the main file's folder before the unit path",
       {{"Z:\\lib1\\U.pp", "Z:\\p\\src\\U.pas"}},
       "U",
       "",
       "source U Z:\\p\\src\\U.pas"},
      {"the unit path in its order, folder before extension",
       {{"Z:\\lib2\\U.pp", "Z:\\lib1\\U.pas"}},
       "U",
       "",
       "source U Z:\\lib1\\U.pas"},
      {"the in-path first, .pp before its .pas, any of three spellings",
       {{"Z:\\p\\U.pp", "Z:\\p\\sub\\U.pas", "Z:\\p\\sub\\u.pp"}},
       "U",
       "sub\\U.pas",
       "source U Z:\\p\\sub\\u.pp"},
      {"an in-path from the current folder, not the main file's",
       {{"Z:\\p\\src\\sub\\U.pas", "Z:\\lib2\\U.pas"}},
       "U",
       "sub\\U.pas",
       "source U Z:\\lib2\\U.pas"},
      {"a dotted name is one file name",
       {{"Z:\\lib1\\My.Unit.pas"}},
       "My.Unit",
       "",
       "source MY.UNIT Z:\\lib1\\My.Unit.pas"},
      {"a unit scope as a prefix",
       {{"Z:\\lib2\\System.SysUtils.pas"}, {"Vcl", "System"}},
       "SysUtils",
       "",
       "source SYSTEM.SYSUTILS Z:\\lib2\\System.SysUtils.pas"},
      {"the name itself before any scope",
       {{"Z:\\lib2\\SysUtils.pas", "Z:\\lib1\\System.SysUtils.pas"},
        {"System"}},
       "SysUtils",
       "",
       "source SYSUTILS Z:\\lib2\\SysUtils.pas"},
      {"a long name by its first eight letters",
       {{"Z:\\lib1\\longunit.pas"}},
       "LongUnitName",
       "",
       "source LONGUNITNAME Z:\\lib1\\longunit.pas"},
      {"only compiled: a .ppu in the unit path",
       {{"Z:\\lib2\\myunit.ppu"}},
       "MyUnit",
       "",
       "compiled MYUNIT Z:\\lib2\\myunit.ppu"},
      {"a source anywhere wins over a .ppu found before it",
       {{"Z:\\p\\U.ppu", "Z:\\lib2\\U.pas"}},
       "U",
       "",
       "source U Z:\\lib2\\U.pas"},
      {"a .ppu in the unit output folder",
       {{"Z:\\out\\U.ppu"}, {}, "Z:\\out"},
       "U",
       "",
       "compiled U Z:\\out\\U.ppu"},
      {"a .ppu beside the in-path file",
       {{"Z:\\p\\sub\\U.ppu"}},
       "U",
       "sub\\U.pas",
       "compiled U Z:\\p\\sub\\U.ppu"},
      {"a .ppu under a scope",
       {{"Z:\\lib1\\System.Math.ppu"}, {"System"}},
       "Math",
       "",
       "compiled SYSTEM.MATH Z:\\lib1\\System.Math.ppu"},
      {"a .dcu means nothing to fpc",
       {{"Z:\\lib1\\U.dcu"}},
       "U",
       "",
       "missing U "},
      {"nowhere", {{"Z:\\elsewhere\\U.pas"}}, "U", "", "missing U "},
  };
  // All the rows run under the Free Pascal rules.
  CheckUnits(cases, std::size(cases), TLookupRules::kFreePascal);
}

TEST(UnitFinder, FindsUnitsAsDelphiDoes) {
  const TUnitCase cases[] = {
      {"any letter case, spelled as on disk",
       {{"Z:\\lib1\\MYUNIT.pas"}},
       "MyUnit",
       "",
       "source MYUNIT Z:\\lib1\\MYUNIT.pas"},
      {".pas only", {{"Z:\\p\\U.pp", "Z:\\p\\U.dpr"}}, "U", "", "missing U "},
      {"the project's folder before the search path",
       {{"Z:\\lib1\\U.pas", "Z:\\p\\U.pas"}},
       "U",
       "",
       "source U Z:\\p\\U.pas"},
      {"the main file's folder is no search folder",
       {{"Z:\\p\\src\\U.pas"}},
       "U",
       "",
       "missing U "},
      {"the in-path as written, from the project's folder",
       {{"Z:\\p\\Sub\\u.PAS", "Z:\\p\\U.pas"}},
       "U",
       "sub\\U.pas",
       "source U Z:\\p\\Sub\\u.PAS"},
      {"a scope",
       {{"Z:\\lib1\\system.sysutils.PAS"}, {"System"}},
       "SysUtils",
       "",
       "source SYSTEM.SYSUTILS Z:\\lib1\\system.sysutils.PAS"},
      {"only a .dcu: compiled",
       {{"Z:\\lib2\\u.DCU"}},
       "U",
       "",
       "compiled U Z:\\lib2\\u.DCU"},
      {"a .ppu means nothing to Delphi",
       {{"Z:\\lib1\\U.ppu"}},
       "U",
       "",
       "missing U "},
  };
  // All the rows run under the Delphi rules.
  CheckUnits(cases, std::size(cases), TLookupRules::kDelphi);
}

// An include row gives only files, so it runs with the default setup: no scopes, no output folder,
// and the unit path Z:\lib1;Z:\lib2.
struct TIncludeCase {
  const char* label;
  std::vector<std::string> files;
  const char* includer;
  const char* name;
  const char* want;
};

void CheckIncludes(const TIncludeCase* cases, size_t count,
                   TLookupRules rules) {
  for (size_t i = 0; i < count; ++i) {
    const TIncludeCase& c = cases[i];
    TMemFileSystem fs("Z:\\elsewhere");
    // {c.files} builds a TSetup whose other fields keep their defaults.
    TUnitFinder finder = MakeFinder(fs, {c.files}, rules);
    // Most rows use this same file as the includer; the "*" rows take Unit1 from it.
    finder.StartUnit("Z:\\p\\src\\Unit1.pas");
    // An include found nowhere gives "", as the rows that expect "" show.
    EXPECT_EQ(finder.FindInclude(c.includer, c.name), c.want) << c.label;
  }
}

// fpc 3.2.2's findincludefile.
TEST(UnitFinder, FindsIncludesAsFreePascalDoes) {
  const char* unit = "Z:\\p\\src\\Unit1.pas";
  // Worked row: "*" becomes Unit1, and a bare Unit1 lies in no folder. .inc is then tried in every
  // folder before .pp is tried, so Z:\inc\Unit1.inc wins over Z:\p\src\Unit1.pp. "x." is tried as
  // written, then as "x". "Sub/X.inc" is found through its lower-case spelling of the whole name,
  // folder part included.
  const TIncludeCase cases[] = {
      {"* is the including file's name",
       {"Z:\\p\\src\\Unit1.inc"},
       unit,
       "*.inc",
       "Z:\\p\\src\\Unit1.inc"},
      {"* alone takes the extensions",
       {"Z:\\p\\src\\Unit1.pp", "Z:\\inc\\Unit1.inc"},
       unit,
       "*",
       "Z:\\inc\\Unit1.inc"},
      {"the bare name first",
       {"Z:\\p\\src\\defs.inc", "Z:\\p\\src\\defs"},
       unit,
       "defs",
       "Z:\\p\\src\\defs"},
      {"the bare name in any folder before .inc beside",
       {"Z:\\p\\src\\defs.inc", "Z:\\inc\\defs"},
       unit,
       "defs",
       "Z:\\inc\\defs"},
      {".inc, then .pp, then .pas",
       {"Z:\\p\\src\\defs.pas", "Z:\\p\\src\\defs.pp"},
       unit,
       "defs",
       "Z:\\p\\src\\defs.pp"},
      {"beside the including file before the current folder",
       {"Z:\\p\\x.inc", "Z:\\p\\src\\x.inc"},
       unit,
       "x.inc",
       "Z:\\p\\src\\x.inc"},
      {"the current folder before the include path",
       {"Z:\\inc\\x.inc", "Z:\\p\\x.inc"},
       unit,
       "x.inc",
       "Z:\\p\\x.inc"},
      {"never the unit path", {"Z:\\lib1\\x.inc"}, unit, "x.inc", ""},
      {"beside an include that includes",
       {"Z:\\p\\inc2\\b.inc"},
       "Z:\\p\\inc2\\a.inc",
       "b.inc",
       "Z:\\p\\inc2\\b.inc"},
      {"a folder in the name: each spelling of it all",
       {"Z:\\p\\src\\sub\\x.inc"},
       unit,
       "Sub/X.inc",
       "Z:\\p\\src\\sub\\x.inc"},
      {"spelled otherwise on disk",
       {"Z:\\p\\src\\Defs.inc"},
       unit,
       "defs.INC",
       ""},
      {"a name ending in a dot, then without it",
       {"Z:\\p\\src\\x"},
       unit,
       "x.",
       "Z:\\p\\src\\x"},
      {"an absolute name",
       {"Z:\\abs\\x.inc"},
       unit,
       "Z:\\abs\\x.inc",
       "Z:\\abs\\x.inc"},
  };
  // All the rows run under the Free Pascal rules.
  CheckIncludes(cases, std::size(cases), TLookupRules::kFreePascal);
}

TEST(UnitFinder, FindsIncludesAsDelphiDoes) {
  const char* unit = "Z:\\p\\src\\Unit1.pas";
  // "defs" has no extension, so only defs.pas is looked for: the bare defs file and defs.inc lying
  // beside it are passed over.
  const TIncludeCase cases[] = {
      {"no extension gets .pas",
       {"Z:\\p\\src\\defs", "Z:\\p\\src\\defs.inc", "Z:\\p\\src\\defs.pas"},
       unit,
       "defs",
       "Z:\\p\\src\\defs.pas"},
      {"any letter case",
       {"Z:\\p\\src\\defs.inc"},
       unit,
       "DEFS.INC",
       "Z:\\p\\src\\defs.inc"},
      {"* is the including file's name",
       {"Z:\\inc\\unit1.INC"},
       unit,
       "*.inc",
       "Z:\\inc\\unit1.INC"},
  };
  // All the rows run under the Delphi rules.
  CheckIncludes(cases, std::size(cases), TLookupRules::kDelphi);
}

// {$UNITPATH} and {$INCLUDEPATH}: a unit's own folders, as fpc 3.2.2's
// AddPath makes them.
TEST(UnitFinder, AUnitsOwnPathsHoldForItsUsesAndIncludes) {
  const char* unit = "Z:\\p\\src\\Unit1.pas";
  struct TCase {
    const char* label;
    std::vector<std::string> files;
    const char* unit_path;     // the directive's value, or nullptr
    const char* include_path;  // likewise
    const char* find;          // a unit name, or an include's with a dot
    const char* want;
  };
  const TCase cases[] = {
      {"after the main file's folder, before the unit path",
       {"Z:\\p\\src\\sub\\U.pas", "Z:\\lib1\\U.pas"},
       "sub",
       nullptr,
       "U",
       "Z:\\p\\src\\sub\\U.pas"},
      {"the main file's folder first",
       {"Z:\\p\\src\\sub\\U.pas", "Z:\\p\\src\\U.pas"},
       "sub",
       nullptr,
       "U",
       "Z:\\p\\src\\U.pas"},
      {"only the first part starts in the unit's folder",
       {"Z:\\p\\src\\two\\U.pas", "Z:\\p\\two\\U.pas"},
       "nosuch; two",
       nullptr,
       "U",
       "Z:\\p\\two\\U.pas"},
      {"colons split too, quotes go",
       {"Z:\\p\\b\\U.pas"},
       "'a':b",
       nullptr,
       "U",
       "Z:\\p\\b\\U.pas"},
      {"an absolute path",
       {"Z:\\abs\\U.pas"},
       "/abs",
       nullptr,
       "U",
       "Z:\\abs\\U.pas"},
      {"a star is every folder there",
       {"Z:\\p\\src\\mods\\b\\src\\U.pas", "Z:\\p\\src\\mods\\a\\U.pas"},
       "mods/*/src",
       nullptr,
       "U",
       "Z:\\p\\src\\mods\\b\\src\\U.pas"},
      {"an include path starts in the current folder",
       {"Z:\\p\\incs\\x.inc", "Z:\\inc\\x.inc"},
       nullptr,
       "incs",
       "x.inc",
       "Z:\\p\\incs\\x.inc"},
      {"a unit path is no include path",
       {"Z:\\p\\src\\sub\\x.inc"},
       "sub",
       nullptr,
       "x.inc",
       ""},
  };
  for (const TCase& c : cases) {
    TMemFileSystem fs("Z:\\elsewhere");
    TUnitFinder finder = MakeFinder(fs, {c.files}, TLookupRules::kFreePascal);
    finder.StartUnit(unit);
    if (c.unit_path) finder.AddLocalUnitPath(unit, c.unit_path);
    if (c.include_path) finder.AddLocalIncludePath(unit, c.include_path);
    // A name without a dot is looked up as a unit, one with a dot as an include, so every include
    // row must hold a dot.
    const std::string find = c.find;
    const std::string found = find.find('.') == std::string::npos
                                  ? finder.FindUnit(find, "").path
                                  : finder.FindInclude(unit, find);
    EXPECT_EQ(found, c.want) << c.label;
  }
  // The next unit starts without them.
  TMemFileSystem fs("Z:\\elsewhere");
  TUnitFinder finder =
      MakeFinder(fs, {{"Z:\\p\\src\\sub\\U.pas"}}, TLookupRules::kFreePascal);
  finder.StartUnit(unit);
  finder.AddLocalUnitPath(unit, "sub");
  EXPECT_EQ(finder.FindUnit("U", "").path, "Z:\\p\\src\\sub\\U.pas");
  // Starting another unit empties the {$UNITPATH} folders, so U in Z:\p\src\sub is no longer
  // found.
  finder.StartUnit("Z:\\p\\src\\Unit2.pas");
  EXPECT_EQ(finder.FindUnit("U", "").kind, TUnitKind::kMissing);
}

TEST(UnitFinder, SourcesBeforeTheUnitPathAreFoundWithoutListingIt) {
  struct Case {
    const char* label;
    TSetup setup;
    const char* name;
    bool found;  // FindUnit's source, or none
  };
  const Case cases[] = {
      {"in the current folder",
       {{"Z:\\p\\u.pas", "Z:\\lib1\\U.pas"}},
       "U",
       true},
      {"beside the main file", {{"Z:\\p\\src\\U.pp"}}, "U", true},
      {"only in the unit path", {{"Z:\\lib1\\U.pas"}}, "U", false},
      {"compiled beside the main file", {{"Z:\\p\\src\\u.ppu"}}, "U", false},
      {"a scope may come first",
       {{"Z:\\p\\U.pas", "Z:\\lib1\\S.U.pas"}, {"S"}},
       "U",
       false},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs("Z:\\elsewhere");
    TUnitFinder finder = MakeFinder(fs, c.setup, TLookupRules::kFreePascal);
    finder.StartUnit("Z:\\p\\src\\App.lpr");
    // SourceBeforeUnitPath is asked first, and UnitPathListed is checked before FindUnit, which
    // may list the unit path, runs.
    const std::string before = finder.SourceBeforeUnitPath(c.name);
    EXPECT_FALSE(finder.UnitPathListed()) << c.label;
    const TUnitLookup found = finder.FindUnit(c.name, "");
    // When a source is expected, the early answer must equal FindUnit's path. Otherwise it must be
    // "": the source lies only in the unit path, or there is just a .ppu, or a scope is set. In
    // the scope row the answer is "" even though Z:\p\U.pas lies in the current folder.
    if (c.found) {
      EXPECT_EQ(found.kind, TUnitKind::kSource) << c.label;
      EXPECT_EQ(before, found.path) << c.label;
    } else {
      EXPECT_EQ(before, "") << c.label;
    }
  }
}

// lazbuild compiles a required package that has no compiled units yet
// before the project: the units its sources hold are compiled then.
TEST(UnitFinder, APackageCompiledFirstGivesItsUnitsCompiled) {
  // Each package row sets up a package Pk in Z:\pk whose sources are searched in Z:\pk and
  // Z:\pk\src and whose output folder is Z:\pk\lib. The expected compiled file is the name in
  // lower case plus .ppu there: PkUnit gives pkunit.ppu.
  struct Case {
    const char* label;
    std::vector<std::string> files;
    bool compiled_first;
    const char* name;
    std::string want;  // "KIND NAME PATH"
  } cases[] = {
      {"a unit in the package's unit path",
       {"Z:\\pk\\src\\PkUnit.pas"},
       true,
       "PkUnit",
       "compiled PKUNIT Z:\\pk\\lib\\pkunit.ppu"},
      {"a unit in the package's own folder",
       {"Z:\\pk\\top.pp"},
       true,
       "Top",
       "compiled TOP Z:\\pk\\lib\\top.ppu"},
      {"a source the project finds wins",
       {"Z:\\pk\\src\\PkUnit.pas", "Z:\\lib2\\pkunit.pas"},
       true,
       "PkUnit",
       "source PKUNIT Z:\\lib2\\pkunit.pas"},
      {"a name the package does not hold",
       {"Z:\\pk\\src\\PkUnit.pas"},
       true,
       "Other",
       "missing OTHER "},
      {"a package compiled already: its sources are not asked",
       {"Z:\\pk\\src\\PkUnit.pas"},
       false,
       "PkUnit",
       "missing PKUNIT "},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs("Z:\\elsewhere");
    for (const std::string& file : c.files) fs.AddFile(file, "");
    TProjectConfig config;
    config.main_source = "Z:\\p\\src\\App.lpr";
    config.unit_path = {"Z:\\lib1", "Z:\\lib2"};
    // Only the package's unit path, its output folder and compiled_first are set after this; the
    // row decides compiled_first.
    TPackageBuild package{"Pk", "Z:\\pk", {}};
    package.config.unit_path = {"Z:\\pk\\src"};
    package.config.unit_output_dir = "Z:\\pk\\lib";
    package.compiled_first = c.compiled_first;
    config.packages = {package};
    // Built directly rather than through MakeFinder, so these rows have no include path, scopes or
    // output folder.
    TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
    finder.StartUnit("Z:\\p\\src\\App.lpr");
    const TUnitLookup found = finder.FindUnit(c.name, "");
    EXPECT_EQ(KindName(found.kind) + found.name + " " + found.path, c.want)
        << c.label;
  }
}

// The 150 unit-path entries name each of 75 folders twice. The empty entries, the repeat of Z:\p,
// the repeated Z:\inc and Z:\pkg3\lib (already listed through the unit path) all stay out. What is
// left is the project's folder, the main file's folder, the 75 package folders in first-named
// order, then Z:\inc.
TEST(UnitFinder, EachFolderIsSearchedOnceInTheOrderFirstNamed) {
  TMemFileSystem fs("Z:\\elsewhere");
  TProjectConfig config;
  config.main_source = "Z:\\p\\src\\App.lpr";
  // Many folders that end alike, as a system's package folders do.
  for (int i = 0; i < 150; ++i)
    config.unit_path.push_back("Z:\\pkg" + std::to_string(i % 75) + "\\lib");
  config.unit_path.push_back("");
  config.unit_path.push_back("Z:\\p");
  config.include_path = {"Z:\\inc", "Z:\\pkg3\\lib", "Z:\\inc", ""};
  // Declared const: folders() is a const accessor, and building the finder is all this test needs.
  const TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  std::vector<std::string> want = {"Z:\\p", "Z:\\p\\src"};
  for (int i = 0; i < 75; ++i)
    want.push_back("Z:\\pkg" + std::to_string(i) + "\\lib");
  want.push_back("Z:\\inc");
  EXPECT_EQ(finder.folders(), want);
}

}  // namespace
}  // namespace tarnwick
