#include "engine/unit_scan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/exact_project.h"
#include "engine/unit_walk.h"
#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

// The text of [begin, end) of a file of `fs`.
std::string Slice(TMemFileSystem& fs, const std::string& path, size_t begin,
                  size_t end) {
  const std::string* text = fs.Contents(path);
  return text == nullptr ? "<no file>" : text->substr(begin, end - begin);
}

TEST(ScanUnit, RecordsWhatAReaderOfTheSourceShows) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\U.pas",
             "unit U;\ninterface\nuses A, {$I names} Sys.Utils;\n"
             "{$IFDEF NO}uses Gone;{$ENDIF}\n{$I missing}\n"
             "implementation\nuses B;\nend.");
  fs.AddFile("Z:\\p\\names.inc", "C, {$IFDEF NO}D,{$ENDIF}");
  TProjectConfig config;
  TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  TDefines none;
  const TUnitScan scan = ScanUnit(finder, "Z:\\p\\U.pas", none, TDialect{});
  ASSERT_TRUE(scan.read);

  std::vector<std::string> uses;
  for (const TUsesEntry& e : scan.clauses.interface_uses) {
    uses.push_back(e.name + "=" +
                   (e.in_unit_file ? Slice(fs, "Z:\\p\\U.pas", e.begin, e.end)
                                   : "<include>" + Slice(fs, "Z:\\p\\names.inc",
                                                         e.begin, e.end)));
  }
  EXPECT_EQ(uses, (std::vector<std::string>{"A=A", "C=<include>C",
                                            "SYS.UTILS=Sys.Utils"}));
  ASSERT_EQ(scan.clauses.implementation_uses.size(), 1u);

  std::vector<std::string> includes;
  for (const TIncludeDirective& d : scan.includes) {
    includes.push_back(std::to_string(d.line) + ":" +
                       Slice(fs, d.includer, d.name_begin, d.name_end) + "->" +
                       d.found);
  }
  EXPECT_EQ(includes, (std::vector<std::string>{"3:names->Z:\\p\\names.inc",
                                                "5:missing->"}));
  std::vector<std::string> skipped;
  for (const TSkippedRange& r : scan.skipped)
    skipped.push_back(r.path + ":" + Slice(fs, r.path, r.begin, r.end));
  EXPECT_EQ(skipped, (std::vector<std::string>{"Z:\\p\\names.inc:D,",
                                               "Z:\\p\\U.pas:uses Gone;"}));
  ASSERT_EQ(scan.warnings.size(), 1u);
  EXPECT_EQ(scan.warnings[0],
            (TScanWarning{"/p/U.pas", 5, "include file not found: missing"}));
  ASSERT_EQ(scan.files.size(), 2u);
  EXPECT_EQ(scan.files[1].first, "Z:\\p\\names.inc");
}

TEST(ScanUnit, HoldsWhileItsFilesKeepTheirStampsAndItsIncludesTheirPlaces) {
  struct Case {
    const char* label;
    const char* unit;
    const char* change;  // a file written after the scan, or nullptr
    bool holds;
  };
  const Case cases[] = {
      {"nothing changed", "unit U; {$I a} end.", nullptr, true},
      {"the unit changed", "unit U; {$I a} end.", "Z:\\p\\U.pas", false},
      {"an include changed", "unit U; {$I a} end.", "Z:\\p\\a.inc", false},
      {"an unrelated file changed", "unit U; {$I a} end.", "Z:\\p\\x.inc",
       true},
      {"a missing include is still missing", "unit U; {$I nosuch} end.",
       nullptr, true},
      {"a missing include appeared", "unit U; {$I nosuch} end.",
       "Z:\\p\\nosuch.inc", false},
      {"an include appeared before the one found", "unit U; {$I b} end.",
       "Z:\\p\\b.inc", false},
      {"an include appeared after the one found", "unit U; {$I a} end.",
       "Z:\\p\\inc\\a.inc", true},
      {"an include found by the unit's own path appeared",
       "unit U; {$I c} {$INCLUDEPATH inc} {$I c} end.", "Z:\\p\\inc\\c.inc",
       false},
      {"an include deleted", "unit U; {$I a} end.", "-Z:\\p\\a.inc", false},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\U.pas", c.unit);
    fs.AddFile("Z:\\p\\a.inc", "");
    fs.AddFile("Z:\\p\\x.inc", "");
    fs.AddFile("Z:\\p\\inc\\b.inc", "");
    TProjectConfig config;
    config.include_path = {"Z:\\p\\inc"};
    auto scan_now = [&] {
      TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
      return ScanUnit(finder, "Z:\\p\\U.pas", TDefines{}, TDialect{});
    };
    const TUnitScan scan = scan_now();
    if (c.change != nullptr && c.change[0] == '-') {
      TMemFileSystem copy;
      for (const char* f :
           {"Z:\\p\\U.pas", "Z:\\p\\x.inc", "Z:\\p\\inc\\b.inc"})
        copy.AddFile(f, *fs.Contents(f));
      fs = copy;
    } else if (c.change != nullptr) {
      const std::string* old = fs.Contents(c.change);
      fs.AddFile(c.change, old != nullptr ? *old : "");
    }
    TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
    EXPECT_EQ(ScanStillHolds(finder, scan), c.holds) << c.label;
    // Whatever holds reads as a new scan would.
    if (c.holds) {
      EXPECT_EQ(scan, scan_now()) << c.label;
    }
  }
  TMemFileSystem fs;
  TProjectConfig config;
  TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  const TUnitScan unread =
      ScanUnit(finder, "Z:\\p\\none.pas", TDefines{}, TDialect{});
  EXPECT_FALSE(unread.read);
  EXPECT_FALSE(ScanStillHolds(finder, unread));
}

TEST(ScanUnit, IsNotKeptWhenTheClockOrTheEnvironmentDecidedACondition) {
  struct Case {
    const char* label;
    const char* unit;
    bool outside;
  };
  const Case cases[] = {
      {"the date compared",
       "unit U; const D = {$I %DATE%}; {$IF 'x' = 'y'}{$ENDIF} end.", true},
      {"an environment variable compared",
       "unit U; const D = {$I %HOME%}; {$IF 'x' = 'y'}{$ENDIF} end.", true},
      {"the file's name compared",
       "unit U; const D = {$I %FILE%}; {$IF 'x' = 'y'}{$ENDIF} end.", false},
      {"the date not compared",
       "unit U; const D = {$I %DATE%}; {$IF 1 = 1}{$ENDIF} end.", false},
      {"another string compared",
       "unit U; const D = {$I %DATE%}; E = 'e'; {$IF 'x' = 'y'}{$ENDIF} end.",
       false},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\U.pas", c.unit);
    TProjectConfig config;
    TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
    TDialect fpc;
    fpc.free_pascal = true;
    const TUnitScan scan = ScanUnit(finder, "Z:\\p\\U.pas", TDefines{}, fpc);
    EXPECT_EQ(scan.outside_text, c.outside) << c.label;
    EXPECT_EQ(ScanStillHolds(finder, scan), !c.outside) << c.label;
  }
}

// Names of a clause, for comparing.
std::string Names(const std::vector<TUsesEntry>& entries) {
  std::string names;
  for (const TUsesEntry& e : entries)
    names += (names.empty() ? "" : " ") + e.name;
  return names;
}

TEST(ScanUnit, ReadsUnitAfterUnitWithOneFinderAsEachAlone) {
  // One finder reads every unit of a walk into the same buffer, and lends
  // the small includes it keeps: no unit may see another's text, and a
  // kept include is read again under each unit's own symbols.
  const std::string padding = "{" + std::string(100000, 'x') + "}\n";
  const std::string big_include =
      "{$IFDEF SECOND}Second,{$ELSE}First,{$ENDIF}\n" + padding;
  const std::string long_unit =
      "unit L; interface uses A; implementation uses B; end.\n" + padding;
  struct TFile {
    std::string name;
    std::string text;
  };
  const TFile files[] = {
      {"L.pas", long_unit},
      // The long unit cut before its implementation: a stale tail would
      // add B.
      {"S.pas", "unit S; interface uses A;"},
      {"settings.inc", "{$IFDEF LOCAL}Local,{$ENDIF}"},
      {"K1.pas", "unit K1; interface uses {$DEFINE LOCAL}{$I settings.inc} A;"},
      {"K2.pas", "unit K2; interface uses {$I settings.inc} A;"},
      {"big.inc", big_include},
      {"G.pas",
       "unit G; interface uses {$I big.inc} {$DEFINE SECOND}{$I big.inc} A;"},
      {"E.pas", ""},
      {"other.inc", "Other,"},
      {"K3.pas", "unit K3; interface uses {$I other.inc} {$I other.inc} A;"},
  };
  struct Case {
    const char* label;
    const char* unit;
    const char* interface_uses;
    const char* implementation_uses;
  };
  const Case cases[] = {
      {"a long unit", "L.pas", "A", "B"},
      {"a shorter one after it", "S.pas", "A", ""},
      {"a kept include with the unit's define", "K1.pas", "LOCAL A", ""},
      {"the same include without it", "K2.pas", "A", ""},
      {"a large include read twice", "G.pas", "FIRST SECOND A", ""},
      {"an empty unit", "E.pas", "", ""},
      {"a small include read, then lent within the same unit", "K3.pas",
       "OTHER OTHER A", ""},
      {"the long one again", "L.pas", "A", "B"},
  };

  std::string pattern =
      (std::filesystem::temp_directory_path() / "tarnwick-scan-XXXXXX")
          .string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  std::filesystem::create_directory(root / "p");
  TMemFileSystem mem;
  for (const TFile& f : files) {
    std::ofstream(root / "p" / f.name, std::ios::binary) << f.text;
    mem.AddFile("D:\\p\\" + f.name, f.text);
  }
  TDiskFileSystem disk(TPathMapper({{'Z', "/"}, {'D', root.string()}}), "");
  for (TFileSystem* fs :
       {static_cast<TFileSystem*>(&disk), static_cast<TFileSystem*>(&mem)}) {
    const std::string where = fs == &disk ? "disk, " : "memory, ";
    TProjectConfig config;
    TUnitFinder finder(*fs, config, "D:\\p", TLookupRules::kFreePascal);
    TDefines none;
    for (const Case& c : cases) {
      const TUnitScan scan =
          ScanUnit(finder, std::string("D:\\p\\") + c.unit, none, TDialect{});
      ASSERT_TRUE(scan.read) << where << c.label;
      EXPECT_EQ(Names(scan.clauses.interface_uses), c.interface_uses)
          << where << c.label;
      EXPECT_EQ(Names(scan.clauses.implementation_uses), c.implementation_uses)
          << where << c.label;
    }
  }
  std::filesystem::remove_all(root);
}

TEST(WalkProject, TakesScansFromTheCallerAndTellsProgress) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr", "program App; uses A, B; end.");
  fs.AddFile("Z:\\p\\A.pas", "unit A; interface uses B; implementation end.");
  fs.AddFile("Z:\\p\\B.pas", "unit B; interface implementation end.");
  TProjectConfig config;
  TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  std::vector<std::string> scanned;
  std::vector<std::string> progress;
  TWalkOptions options;
  options.scan = [&](const TScanRequest& request) {
    scanned.push_back(request.path);
    return ScanUnit(request.finder, request.path, request.global,
                    request.dialect, &request.hook);
  };
  options.progress = [&](size_t read, size_t known) {
    progress.push_back(std::to_string(read) + "/" + std::to_string(known));
  };
  const TWalkResult walk =
      WalkProject(finder, "Z:\\p\\App.dpr", "APP", TDefines{}, TDialect{},
                  nullptr, options);
  EXPECT_EQ(walk.units.size(), 3u);
  EXPECT_EQ(scanned, (std::vector<std::string>{"Z:\\p\\App.dpr", "Z:\\p\\A.pas",
                                               "Z:\\p\\B.pas"}));
  EXPECT_EQ(progress, (std::vector<std::string>{"1/3", "2/3", "3/3"}));

  // A progress hook that throws stops the walk.
  options.progress = [](size_t read, size_t) {
    if (read == 2) throw 7;
  };
  scanned.clear();
  EXPECT_THROW(WalkProject(finder, "Z:\\p\\App.dpr", "APP", TDefines{},
                           TDialect{}, nullptr, options),
               int);
  EXPECT_EQ(scanned.size(), 2u);
}

}  // namespace
}  // namespace tarnwick
