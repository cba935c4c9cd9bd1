/*
 * Tests TRuntimeSources against an in-memory file system holding RuntimeTreeFiles under Z:\fpc and
 * a small Lazarus package. Table cases check which source each unit resolves to, with and without
 * a compiled file, and which identifiers the preprocessor yields once the unit's own build is
 * applied. Further tests check that a shared script cache reads each fpmake.pp once, that a
 * required Lazarus package wins a by-name lookup, and what a broken or absent tree gives. Every
 * case builds a fresh file system and object, so no cache carries over between cases.
 */
#include "engine/runtime_sources.h"

#include <gtest/gtest.h>

#include "engine/testing/runtime_tree.h"
#include "platform/mem_file_system.h"
#include "platform/testing/file_system_wrapper.h"

namespace tarnwick {
namespace {

const char kTree[] = "Z:\\fpc";
// The trailing separator lets a case append "rtl\\system.ppu" directly, and the folder after it is
// the one FindSource reads as the builder.
const char kUnits[] = "Z:\\fpc\\units\\x86_64-linux\\";

std::string InTree(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return std::string(kTree) + "\\" + path;
}

void AddTree(TMemFileSystem* fs) {
  for (const auto& [path, text] : RuntimeTreeFiles())
    fs->AddFile(InTree(path), text);
}

// These are the target's own symbols; CPUX86_64 and FPC_HAS_FEATURE_CLASSES are what let the
// System case see TCpuDefined and TObject.
TRuntimeSettings LinuxSettings() {
  TRuntimeSettings s;
  s.fpc_source = kTree;
  s.os = "linux";
  s.cpu = "x86_64";
  s.version = "3.2.2";
  for (const char* symbol :
       {"FPC", "LINUX", "UNIX", "CPUX86_64", "FPC_HAS_FEATURE_CLASSES"})
    s.defines.Define(symbol);
  s.dialect.free_pascal = true;
  s.dialect.nested_comments = true;
  s.dialect.mode = "FPC";
  return s;
}

// A Lazarus package whose compiled units lie in its output folder, its
// sources in a folder of its own unit path.
TPackageBuild LclPackage() {
  TPackageBuild p;
  p.name = "LCLBase";
  p.dir = "Z:\\laz\\lcl";
  p.config.unit_output_dir = "Z:\\laz\\lcl\\units\\x86_64-linux";
  p.config.unit_path = {"Z:\\laz\\lcl\\forms", "Z:\\laz\\lcl"};
  p.config.mode = "OBJFPC";
  // LCLGTK2 is defined with an empty value, and OBJFPC mode should yield FPC_OBJFPC, the two
  // symbols forms.pp tests.
  p.config.symbols = {{true, "LCLGTK2", ""}};
  return p;
}

void AddLcl(TMemFileSystem* fs) {
  // Each guarded type shows whether one symbol was in effect; PROJECT_ONLY is never defined here,
  // so TProjectOnly must stay absent.
  fs->AddFile("Z:\\laz\\lcl\\forms\\forms.pp",
              "unit forms;\n"
              "interface\n"
              "{$ifdef LCLGTK2} type TGtk2Only = longint; {$endif}\n"
              "{$ifdef FPC_OBJFPC} type TObjFpcMode = longint; {$endif}\n"
              "{$ifdef PROJECT_ONLY} type TProjectOnly = longint; {$endif}\n"
              "implementation\n"
              "end.\n");
  // Only this .ppu lies in the package's output folder; the one in "other" must resolve to
  // nothing.
  fs->AddFile("Z:\\laz\\lcl\\units\\x86_64-linux\\forms.ppu", "PPU");
  fs->AddFile("Z:\\laz\\other\\forms.ppu", "PPU");
}

TEST(RuntimeSources, EachCompiledUnitComesFromWhatBuiltIt) {
  struct Case {
    const char* label;
    const char* os;
    const char* unit;
    std::string compiled;  // "" when the project found none
    std::string want;      // "" for none
  } cases[] = {
      {"System by its rule", "linux", "SYSTEM",
       std::string(kUnits) + "rtl\\system.ppu", InTree("rtl/linux/system.pp")},
      {"SysUtils, its rule's source in another folder", "linux", "SYSUTILS",
       std::string(kUnits) + "rtl\\sysutils.ppu",
       InTree("rtl/unix/sysutils.pp")},
      {"objpas, its rule naming the objpas folder", "linux", "OBJPAS",
       std::string(kUnits) + "rtl\\objpas.ppu", InTree("rtl/objpas/objpas.pp")},
      {"BaseUnix by make's pattern rule through sourcedir", "linux", "BASEUNIX",
       std::string(kUnits) + "rtl\\baseunix.ppu",
       InTree("rtl/unix/baseunix.pp")},
      {"an implicit unit", "linux", "CP1252",
       std::string(kUnits) + "rtl\\cp1252.ppu", InTree("rtl/inc/cp1252.pp")},
      {"a package's unit from its fpmake.pp", "linux", "CONTNRS",
       std::string(kUnits) + "fcl-base\\contnrs.ppu",
       InTree("packages/fcl-base/src/contnrs.pp")},
      {"a package's folder for unix only", "linux", "UNIXONLY",
       std::string(kUnits) + "fcl-base\\unixonly.ppu",
       InTree("packages/fcl-base/src/unix/unixonly.pp")},
      {"win64's implicit unit through its build unit", "win64", "SYSUTILS",
       std::string(kUnits) + "rtl\\sysutils.ppu",
       InTree("rtl/win/sysutils.pp")},
      {"a missing unit by name, in the RTL", "linux", "SYSUTILS", "",
       InTree("rtl/unix/sysutils.pp")},
      {"a missing unit by name, in a package", "linux", "CONTNRS", "",
       InTree("packages/fcl-base/src/contnrs.pp")},
      {"a missing unit by name, its file named in parts, in another case",
       "linux", "FPMIXED", "", InTree("packages/fcl-base/src/FpMixed.pp")},
      {"a folder that names no package: never a guess", "linux", "CONTNRS",
       std::string(kUnits) + "mylib\\contnrs.ppu", ""},
      {"a unit nowhere", "linux", "NOSUCH", "", ""},
      {"a unit of the wrong package folder", "linux", "CONTNRS",
       std::string(kUnits) + "rtl\\contnrs.ppu", ""},
      {"a Lazarus package's output folder", "linux", "FORMS",
       "Z:\\laz\\lcl\\units\\x86_64-linux\\forms.ppu",
       "Z:\\laz\\lcl\\forms\\forms.pp"},
      {"a Lazarus unit compiled elsewhere", "linux", "FORMS",
       "Z:\\laz\\other\\forms.ppu", ""},
  };
  // A fresh file system and object per case keep owned_ and the build caches from leaking between
  // cases.
  for (const Case& c : cases) {
    TMemFileSystem fs;
    AddTree(&fs);
    AddLcl(&fs);
    TRuntimeSettings settings = LinuxSettings();
    // Only the OS varies, so the win64 case picks rtl\\win through rtl/Makefile.fpc's dirs list.
    settings.os = c.os;
    settings.packages = {LclPackage()};
    TRuntimeSources runtime(fs, settings);
    const std::string found = runtime.FindSource(c.unit, c.compiled);
    EXPECT_EQ(found, c.want) << c.label;
    // For an empty want, this checks that Owns("") is false, since Found records no empty path.
    EXPECT_EQ(runtime.Owns(c.want), !c.want.empty()) << c.label;
  }
}

// Counts the reads of package scripts alone.
class TScriptReads : public TFileSystemWrapper {
 public:
  using TFileSystemWrapper::TFileSystemWrapper;
  bool ReadFile(std::string_view path, std::string* contents) override {
    // Only script reads count; Makefile and source reads pass through uncounted.
    if (path.ends_with("fpmake.pp")) ++scripts;
    return TFileSystemWrapper::ReadFile(path, contents);
  }
  int scripts = 0;
};

TEST(RuntimeSources, SourcesSharingScriptsReadEachScriptOnce) {
  // As the index and its helpers do, each through a file system of its
  // own, one found first, then the other.
  TMemFileSystem fs;
  AddTree(&fs);
  TScriptReads first_fs(fs), second_fs(fs);
  TRuntimeSources first(first_fs, LinuxSettings());
  // second gets first's script cache, so its count of 0 shows the shared cache was not read again.
  TRuntimeSources second(second_fs, LinuxSettings(), first.scripts());
  const std::string compiled = std::string(kUnits) + "fcl-base\\contnrs.ppu";
  const std::string want = InTree("packages/fcl-base/src/contnrs.pp");
  EXPECT_EQ(first.FindSource("CONTNRS", compiled), want);
  EXPECT_EQ(second.FindSource("CONTNRS", compiled), want);
  EXPECT_EQ(first_fs.scripts, 1);
  EXPECT_EQ(second_fs.scripts, 0);
  // Each reads the unit with its own build, as its own.
  EXPECT_TRUE(second.Owns(want));
  TRuntimeSources::TBuildReading a, b;
  ASSERT_TRUE(first.ReadingOf(want, &a));
  ASSERT_TRUE(second.ReadingOf(want, &b));
  // Builds are per object even when scripts are shared, so each hands out a finder of its own.
  EXPECT_NE(a.includes, b.includes);
}

TEST(RuntimeSources, AMissingUnitARequiredPackageHoldsIsThatPackages) {
  // Named in a Free Pascal package too, but only the Lazarus package is
  // compiled for the project.
  TMemFileSystem fs;
  AddTree(&fs);
  AddLcl(&fs);
  // CONTNRS lies in the LCL unit path as well as in fcl-base; the Lazarus package is asked first.
  fs.AddFile("Z:\\laz\\lcl\\contnrs.pas", "unit contnrs;\nend.\n");
  TRuntimeSettings settings = LinuxSettings();
  settings.packages = {LclPackage()};
  TRuntimeSources runtime(fs, settings);
  EXPECT_EQ(runtime.FindSource("CONTNRS", ""), "Z:\\laz\\lcl\\contnrs.pas");
  // A unit the package lacks still falls through to the RTL.
  EXPECT_EQ(runtime.FindSource("SYSUTILS", ""), InTree("rtl/unix/sysutils.pp"));
}

// The identifiers the preprocessor hands out for `path`, blank separated.
std::string Identifiers(TRuntimeSources& runtime, TMemFileSystem& fs,
                        const std::string& path) {
  std::string text;
  // The two marker strings can never match an identifier list, so a failure shows up in the
  // expectation message.
  if (!fs.ReadFile(path, &text)) return "(unreadable)";
  std::unique_ptr<TPreprocessor> pp = runtime.Open(path, text, {});
  if (!pp) return "(not a runtime unit)";
  std::string ids;
  for (TToken t = pp->Next(); t.kind != TTokenKind::kEnd; t = pp->Next()) {
    // The trailing blank stops "TObject" from matching a longer identifier such as "TObjectList".
    if (t.kind == TTokenKind::kIdent) ids += std::string(t.text) + " ";
  }
  return ids;
}

TEST(RuntimeSources, EachUnitIsReadAsItWasBuilt) {
  struct Case {
    const char* label;
    const char* unit;
    std::string compiled;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"System: -d<cpu>, its rule's -d, includedir, feature symbols",
       "SYSTEM",
       std::string(kUnits) + "rtl\\system.ppu",
       {"TCpuDefined", "TSystemRule", "TObject"},
       {"TProjectOnly"}},
      {"SysUtils: the include folder of its rule",
       "SYSUTILS",
       std::string(kUnits) + "rtl\\sysutils.ppu",
       {"IntToStr"},
       {"TProjectOnly"}},
      {"a package: its options and include path",
       "CONTNRS",
       std::string(kUnits) + "fcl-base\\contnrs.ppu",
       {"TFPList", "TFclOption"},
       {"TProjectOnly"}},
      {"a Lazarus package: its symbols and mode",
       "FORMS",
       "Z:\\laz\\lcl\\units\\x86_64-linux\\forms.ppu",
       {"TGtk2Only", "TObjFpcMode"},
       {"TProjectOnly"}},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    AddTree(&fs);
    AddLcl(&fs);
    TRuntimeSettings settings = LinuxSettings();
    settings.packages = {LclPackage()};
    TRuntimeSources runtime(fs, settings);
    const std::string path = runtime.FindSource(c.unit, c.compiled);
    // An empty path would make every absent check pass, so the test stops here.
    ASSERT_FALSE(path.empty()) << c.label;
    const std::string ids = Identifiers(runtime, fs, path);
    for (const std::string& id : c.present)
      EXPECT_NE(ids.find(id + " "), std::string::npos) << c.label << ": " << id;
    for (const std::string& id : c.absent)
      EXPECT_EQ(ids.find(id + " "), std::string::npos) << c.label << ": " << id;
  }
}

// Tests that broken or missing files yield no invented source; only the file make itself would
// build is found.
TEST(RuntimeSources, ABrokenTreeGivesWhatMakeWouldFind) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;
    bool system_found;
  } cases[] = {
      {"no tree at all", {}, false},
      {"no Makefile for the system",
       {{"rtl/linux/system.pp", "unit system; end."}},
       false},
      {"a Makefile that is not one: the pattern rule in its folder",
       {{"rtl/linux/Makefile.fpc", "\x01\x02[[[\n$(((\nifeq\n"},
        {"rtl/linux/system.pp", "unit system; end."}},
       true},
      {"a rule naming a file that is not there",
       {{"rtl/linux/Makefile.fpc",
         "[rules]\nsystem$(PPUEXT): x\n\t$(COMPILER) nosuch.pp\n"}},
       false},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    // Each case holds only the files listed, with no packages folder and no Lazarus packages.
    for (const auto& [path, text] : c.files) fs.AddFile(InTree(path), text);
    TRuntimeSources runtime(fs, LinuxSettings());
    const std::string system =
        runtime.FindSource("SYSTEM", std::string(kUnits) + "rtl\\system.ppu");
    EXPECT_EQ(!system.empty(), c.system_found) << c.label << ": " << system;
    // With no packages folder and no Lazarus packages, a by-name lookup of CONTNRS finds nothing
    // in every case.
    EXPECT_EQ(runtime.FindSource("CONTNRS", ""), "") << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
