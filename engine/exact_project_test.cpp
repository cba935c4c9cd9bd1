#include "engine/exact_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

using Strings = std::vector<std::string>;

struct TOpened {
  bool ok = false;
  TExactProject project;
  TExactFailure failure;
  std::string warnings;
};

TOpened Open(TMemFileSystem& fs, const std::string& project,
             const Strings& options,
             const std::string& target = "fpc-linux-x86_64",
             bool read_ahead = false) {
  TOpened opened;
  TExactRequest request;
  // The helpers' file systems: copies of the walk's.
  if (read_ahead)
    request.read_ahead = [&fs] { return std::make_unique<TMemFileSystem>(fs); };
  request.project = project;
  request.target = target;
  request.choices.compiler_options = options;
  static const TMapEnvironment kNoVariables;
  request.choices.environment = &kNoVariables;
  opened.ok = OpenExactProject(
      fs, request,
      [&](const std::string& path, int line, const std::string& text) {
        opened.warnings +=
            path + ":" + std::to_string(line) + ": " + text + "\n";
      },
      &opened.project, &opened.failure);
  return opened;
}

Strings UnitNames(const TExactProject& project) {
  Strings names;
  for (size_t i : project.sorted) names.push_back(project.walk.units[i].name);
  return names;
}

TEST(ExactProject, TheTargetFollowsTheSettingsAndTheyAreReadForIt) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr",
             "program App; uses {$IFDEF WIN64} Win, {$ENDIF} Common; "
             "begin end.");
  fs.AddFile("Z:\\p\\fpc.cfg", "-Fu$fpcos\nnot an option\n");
  fs.AddFile("Z:\\p\\win64\\Common.pas",
             "unit Common; interface implementation end.");
  fs.AddFile("Z:\\p\\linux\\Common.pas",
             "unit Common; interface implementation end.");
  fs.AddFile("Z:\\p\\Win.pas", "unit Win; interface implementation end.");

  TOpened linux = Open(fs, "Z:\\p\\App.dpr", {});
  ASSERT_TRUE(linux.ok) << linux.failure.detail;
  EXPECT_EQ(linux.project.target.os, "linux");
  EXPECT_EQ(linux.project.config.unit_path, Strings{"Z:\\p\\linux"});
  EXPECT_EQ(UnitNames(linux.project), (Strings{"APP", "COMMON"}));

  TOpened win = Open(fs, "Z:\\p\\App.dpr", {"-Twin64"});
  ASSERT_TRUE(win.ok) << win.failure.detail;
  EXPECT_EQ(win.project.target.os, "win64");
  EXPECT_TRUE(win.project.target.defines.IsDefined("WIN64"));
  EXPECT_FALSE(win.project.target.defines.IsDefined("LINUX"));
  // fpc.cfg's $fpcos is the chosen target's, not the compiler's own.
  EXPECT_EQ(win.project.config.unit_path, Strings{"Z:\\p\\win64"});
  EXPECT_EQ(UnitNames(win.project), (Strings{"APP", "COMMON", "WIN"}));
  // Read twice, told once.
  EXPECT_EQ(win.warnings, "/p/fpc.cfg:2: illegal parameter: not an option\n");

  // Delphi has no -T: its target stays.
  TOpened delphi = Open(fs, "Z:\\p\\App.dpr", {"-Twin64"}, "delphi-win32");
  ASSERT_TRUE(delphi.ok);
  EXPECT_EQ(delphi.project.target.os, "win32");
}

// Everything a walk found, and the folders its lookups depend on.
std::string Walked(const TExactProject& project) {
  std::string out;
  for (size_t i : project.sorted) {
    const TWalkUnit& unit = project.walk.units[i];
    out += "unit " + unit.name + " " + unit.path + "\n";
  }
  for (const TCompiledUnit& unit : project.walk.compiled)
    out += "compiled " + unit.name + " " + unit.path + "\n";
  for (const std::string& name : project.walk.missing)
    out += "missing " + name + "\n";
  // In any order: which helper looked into a folder first varies.
  std::vector<std::pair<std::string, TFileSystem::TStamp>> stamps;
  EXPECT_TRUE(project.finder->folder_index().Stamps(&stamps));
  Strings folders;
  for (const auto& [folder, stamp] : stamps)
    folders.push_back(folder + " " + std::to_string(stamp.size));
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) out += "folder " + folder + "\n";
  return out;
}

TEST(ExactProject, ReadingAheadFindsWhatAWalkFindsAlone) {
  // fpc.cfg's folders are listed while the project is read, by a helper
  // that guesses them without the project's own options; the options
  // here add folders in front and change the target's.
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\App.dpr",
             "program App; uses SysUtils, Classes, Own, Gone, Inc; "
             "begin end.");
  fs.AddFile("Z:\\p\\App.dof", "[Directories]\r\nSearchPath=Z:\\own\r\n");
  fs.AddFile("Z:\\p\\fpc.cfg",
             "-FuZ:\\units\\$fpctarget\\*\n-FiZ:\\inc\n"
             "#IFDEF MORE\n-FuZ:\\more\n#ENDIF\n");
  for (const char* target : {"x86_64-linux", "x86_64-win64"}) {
    const std::string units = std::string("Z:\\units\\") + target;
    fs.AddFile(units + "\\rtl\\sysutils.ppu", "");
    fs.AddFile(units + "\\fcl\\classes.ppu", "");
    fs.AddFile(units + "\\fcl\\Own.ppu", "");
  }
  fs.AddFile("Z:\\own\\own.pas",
             "unit Own; interface uses More; implementation {$I own.inc} "
             "end.");
  fs.AddFile("Z:\\inc\\own.inc", "");
  fs.AddFile("Z:\\more\\more.pas", "unit More; interface implementation end.");
  for (const Strings& options :
       {Strings{}, Strings{"-dMORE"}, Strings{"-Twin64"}, Strings{"-n"}}) {
    const std::string label = options.empty() ? "no options" : options[0];
    TOpened alone = Open(fs, "Z:\\p\\App.dpr", options);
    ASSERT_TRUE(alone.ok) << label << ": " << alone.failure.detail;
    for (int run = 0; run < 5; ++run) {
      TOpened ahead =
          Open(fs, "Z:\\p\\App.dpr", options, "fpc-linux-x86_64", true);
      ASSERT_TRUE(ahead.ok) << label;
      EXPECT_EQ(Walked(ahead.project), Walked(alone.project)) << label;
      EXPECT_EQ(ahead.warnings, alone.warnings) << label;
    }
  }
}

TEST(ExactProject, SymbolsFpcDefinesLateAreBeyondTheOptions) {
  // fpc printed "1 2 4 5" for -uENDIAN_LITTLE -uFPC_LINK_STATIC -uLINUX
  // -uCPUX86_HAS_CMOV -uFPC_VERSION: only LINUX went.
  struct Case {
    const char* label;
    Strings options;
    Strings defined, undefined;
  } cases[] = {
      {"-u of late symbols does nothing",
       {"-uENDIAN_LITTLE", "-uFPC_LINK_STATIC", "-uLINUX", "-uCPUX86_HAS_CMOV",
        "-uFPC_VERSION"},
       {"ENDIAN_LITTLE", "FPC_LINK_STATIC", "CPUX86_HAS_CMOV", "FPC_VERSION"},
       {"LINUX", "SEEN_LATE"}},
      {"a link type chosen stands",
       {"-XX"},
       {"FPC_LINK_SMART"},
       {"FPC_LINK_STATIC"}},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
    fs.AddFile("Z:\\p\\fpc.cfg", "#IFDEF ENDIAN_LITTLE\n-dSEEN_LATE\n#ENDIF\n");
    TOpened opened = Open(fs, "Z:\\p\\App.dpr", c.options);
    ASSERT_TRUE(opened.ok) << c.label;
    for (const std::string& name : c.defined)
      EXPECT_TRUE(opened.project.target.defines.IsDefined(name))
          << c.label << ": " << name;
    for (const std::string& name : c.undefined)
      EXPECT_FALSE(opened.project.target.defines.IsDefined(name))
          << c.label << ": " << name;
  }
}

TEST(ExactProject, ModeAndSwitchesSetHowSourcesAreRead) {
  struct Case {
    const char* label;
    Strings options;
    std::string mode;
    bool nested;
    const char* symbol;  // the mode's, or nullptr
    bool macros;
    bool range_checks;
    std::string warnings;
  } cases[] = {
      {"fpc's default mode nests comments",
       {},
       "FPC",
       true,
       nullptr,
       false,
       false,
       ""},
      {"delphi does not",
       {"-Mdelphi"},
       "DELPHI",
       false,
       "FPC_DELPHI",
       false,
       false,
       ""},
      {"the last mode wins",
       {"-Mdelphi", "-Mobjfpc"},
       "OBJFPC",
       true,
       "FPC_OBJFPC",
       false,
       false,
       ""},
      {"-Sm: macros; -Cr: {$R+}",
       {"-Sm", "-Cr"},
       "FPC",
       true,
       nullptr,
       true,
       true,
       ""},
      {"a mode switch",
       {"-Mtp", "-MNestedComments"},
       "TP",
       true,
       "FPC_TP",
       false,
       false,
       ""},
      {"no such mode switch",
       {"-MNoSuch"},
       "FPC",
       true,
       nullptr,
       false,
       false,
       ":0: illegal parameter: -MNOSUCH\n"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
    TOpened opened = Open(fs, "Z:\\p\\App.dpr", c.options);
    ASSERT_TRUE(opened.ok) << c.label;
    const TDialect& dialect = opened.project.target.dialect;
    EXPECT_EQ(dialect.mode, c.mode) << c.label;
    EXPECT_EQ(dialect.nested_comments, c.nested) << c.label;
    EXPECT_EQ(dialect.macros, c.macros) << c.label;
    EXPECT_EQ(dialect.switches.count('R') && dialect.switches.at('R'),
              c.range_checks)
        << c.label;
    if (c.symbol != nullptr) {
      EXPECT_TRUE(opened.project.target.defines.IsDefined(c.symbol)) << c.label;
    }
    EXPECT_EQ(opened.warnings, c.warnings) << c.label;
  }
}

TEST(ExactProject, AFolderHasTheSettingsOfTheOptionsAlone) {
  TMemFileSystem fs;
  fs.AddDir("Z:\\src\\lib");
  fs.AddFile("Z:\\src\\fpc.cfg", "-dFROM_CFG\n");
  TOpened opened = Open(fs, "Z:\\src", {"-Fulib"});
  ASSERT_TRUE(opened.ok) << opened.failure.detail;
  EXPECT_EQ(opened.project.config.main_source, "");
  EXPECT_EQ(opened.project.config.unit_path, Strings{"Z:\\src\\lib"});
  EXPECT_TRUE(opened.project.target.defines.IsDefined("FROM_CFG"));
  EXPECT_TRUE(opened.project.walk.units.empty());
  EXPECT_EQ(opened.project.finder->project_dir(), "Z:\\src");

  // A malformed fpc.cfg stops the opening, naming its place.
  fs.AddFile("Z:\\src\\fpc.cfg", "#ELSE\n");
  opened = Open(fs, "Z:\\src", {});
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ(opened.failure.kind, TExactFailure::TKind::kMalformedProject);
  EXPECT_EQ(opened.failure.detail, "/src/fpc.cfg:1: #ELSE without #IFDEF");
}

TEST(ExactProject, FreePascalsSourceTree) {
  struct Case {
    const char* label;
    std::string asked;               // --fpc-source
    std::string fpcdir;              // $FPCDIR, "" for unset
    std::vector<std::string> trees;  // folders holding an rtl folder
    std::string target;
    std::string want;
    std::string warnings;
  } cases[] = {
      {"asked for",
       "Z:\\src\\fpc",
       "/fpcdir",
       {"Z:\\src\\fpc", "Z:\\fpcdir"},
       "fpc-linux-x86_64",
       "Z:\\src\\fpc",
       ""},
      {"asked for, but not one",
       "Z:\\src\\none",
       "/fpcdir",
       {"Z:\\fpcdir"},
       "fpc-linux-x86_64",
       "",
       ":0: no Free Pascal sources in /src/none (it has no rtl folder)\n"},
      {"$FPCDIR",
       "",
       "/fpcdir",
       {"Z:\\fpcdir", "Z:\\usr\\share\\fpcsrc\\3.2.2"},
       "fpc-linux-x86_64",
       "Z:\\fpcdir",
       ""},
      {"$FPCDIR without one: Debian's for the version",
       "",
       "/fpcdir",
       {"Z:\\usr\\share\\fpcsrc\\3.2.2"},
       "fpc-linux-x86_64",
       "Z:\\usr\\share\\fpcsrc\\3.2.2",
       ""},
      {"none anywhere", "", "", {}, "fpc-linux-x86_64", "", ""},
      {"Delphi has none",
       "",
       "/fpcdir",
       {"Z:\\fpcdir"},
       "delphi-win32",
       "",
       ""},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\App.dpr", "program App; begin end.");
    for (const std::string& tree : c.trees) fs.AddDir(tree + "\\rtl");
    TMapEnvironment env;
    if (!c.fpcdir.empty()) env.variables["FPCDIR"] = c.fpcdir;
    TExactRequest request;
    request.project = "Z:\\p\\App.dpr";
    request.target = c.target;
    request.fpc_source = c.asked;
    request.choices.environment = &env;
    TExactProject project;
    TExactFailure failure;
    std::string warnings;
    ASSERT_TRUE(OpenExactProject(
        fs, request,
        [&](const std::string& path, int line, const std::string& text) {
          warnings += path + ":" + std::to_string(line) + ": " + text + "\n";
        },
        &project, &failure))
        << c.label;
    EXPECT_EQ(project.fpc_source, c.want) << c.label;
    EXPECT_EQ(warnings, c.warnings) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
