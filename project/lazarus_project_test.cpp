#include "project/lazarus_project.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/mem_file_system.h"
#include "project/lazarus_target.h"

namespace tarnwick {
namespace {

// "x86_64-linux" on the usual host: lazbuild's default target is its own.
const std::string kTarget = HostTargetCPU() + "-" + HostTargetOS();

// The outcome of one read: the status and detail ReadLazarusCompile returns, the compile it fills,
// and every warning, so that a whole run can be compared as one string.
struct TRead {
  TProjectReadStatus status = TProjectReadStatus::kRead;
  TLazCompile compile;
  std::string detail;
  std::string warnings;

  // Only the option texts, in the order fpc would get them; each TLazOption's other members are
  // left out of every comparison below.
  std::vector<std::string> Options() const {
    std::vector<std::string> out;
    for (const TLazOption& o : compile.options) out.push_back(o.text);
    return out;
  }
};

// Reads `file` with `choices`; `main`, when not empty, is handed on as the main source named
// beside a project. Cases that set no environment get an empty one, so no variable of the machine
// running the tests can change a result.
TRead Read(TMemFileSystem& fs, const std::string& file,
           TProjectChoices choices = {}, const std::string& main = "") {
  // Static so the pointer stored in `choices` stays valid for the whole of the ReadLazarusCompile
  // call.
  static const TMapEnvironment kEmpty;
  if (choices.environment == nullptr) choices.environment = &kEmpty;
  TRead read;
  read.status = ReadLazarusCompile(
      fs, file, main, choices,
      [&](const std::string& p, int line, const std::string& t) {
        // Each warning becomes one "path:line: text" line ending in a newline, so an empty
        // `warnings` means none was given and several are compared in the order they were given.
        read.warnings += p + ":" + std::to_string(line) + ": " + t + "\n";
      },
      &read.compile, &read.detail);
  return read;
}

// An .lpi with two build modes, the second with options of its own, and a
// build matrix with a macro for one mode and options for both.
const char kTwoModes[] = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <General>
      <SessionStorage Value="InProjectDir"/>
    </General>
    <BuildModes Count="2">
      <Item1 Name="Debug" Default="True"/>
      <Item2 Name="Release">
        <CompilerOptions>
          <Version Value="11"/>
          <SearchPaths>
            <IncludeFiles Value="fpc$(FPCVer)"/>
            <OtherUnitFiles Value="src;rel/$(TargetCPU)"/>
          </SearchPaths>
          <Parsing>
            <SyntaxOptions>
              <SyntaxMode Value="Delphi"/>
              <CStyleMacros Value="True"/>
            </SyntaxOptions>
          </Parsing>
          <Other>
            <ConfigFile>
              <DontUseConfigFile Value="True"/>
            </ConfigFile>
            <CustomOptions Value="-dRELEASE
-dFLAVOR:=$(Flavor)"/>
          </Other>
        </CompilerOptions>
      </Item2>
      <SharedMatrixOptions Count="2">
        <Item1 ID="1" Modes="Release" Type="IDEMacro" MacroName="Flavor" Value="gold"/>
        <Item2 ID="2" Modes="Debug,Release" Targets="#project" Value="-dMATRIX"/>
      </SharedMatrixOptions>
    </BuildModes>
    <Units Count="2">
      <Unit0>
        <Filename Value="app.lpr"/>
        <IsPartOfProject Value="True"/>
      </Unit0>
      <Unit1>
        <Filename Value="src/form1.pas"/>
        <IsPartOfProject Value="True"/>
      </Unit1>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <Version Value="11"/>
    <SearchPaths>
      <IncludeFiles Value="inc;inc/$(TargetOS)"/>
      <OtherUnitFiles Value="src; $(ProjPath)debug ;src"/>
      <UnitOutputDirectory Value="lib/$(TargetCPU)-$(TargetOS)"/>
    </SearchPaths>
    <Other>
      <CustomOptions Value="-dDEBUG $Env(EXTRA) '-dQUOTED:=a b'"/>
    </Other>
  </CompilerOptions>
</CONFIG>
)xml";

// One .lpi read four ways. Debug takes the project's own options: 'src; $(ProjPath)debug ;src'
// gives -Fu for src and debug once each, $Env(EXTRA) gives -dFROM_ENV, and the quoted option keeps
// its space without the quotes. Release replaces them with its own: -MDelphi, -Sm added for
// C-style macros, -n for the config file it does not use, and FLAVOR:=gold from the matrix macro
// meant only for Release. -dMATRIX, set for both modes, comes last in each.
TEST(LazarusProject, BuildModesAsLazbuildCompilesThem) {
  struct Case {
    const char* label;
    const char* build_mode;  // --build-mode
    const char* session;     // the .lps, or nullptr
    std::vector<std::string> options;
    const char* warnings;
  } cases[] = {
      {"the first mode when none is chosen",
       "",
       nullptr,
       {"-MObjFPC", "-Scghi", "-FiZ:\\p\\inc",
        "-FiZ:\\p\\inc\\" + HostTargetOS(), "-FuZ:\\p\\src", "-FuZ:\\p\\debug",
        "-FuZ:\\p", "-FUZ:\\p\\lib\\" + kTarget + "\\", "-dDEBUG", "-dFROM_ENV",
        "-dQUOTED:=a b", "-dMATRIX"},
       ""},
      {"a chosen mode, in any letter case",
       "release",
       nullptr,
       {"-MDelphi", "-Scghim", "-n", "-FiZ:\\p\\fpc3.2.2", "-FuZ:\\p\\src",
        "-FuZ:\\p\\rel\\" + HostTargetCPU(), "-FuZ:\\p", "-dRELEASE",
        "-dFLAVOR:=gold", "-dMATRIX"},
       ""},
      {"the mode the session keeps active",
       "",
       R"xml(<CONFIG><ProjectSession><BuildModes Active="Release"/></ProjectSession></CONFIG>)xml",
       {"-MDelphi", "-Scghim", "-n", "-FiZ:\\p\\fpc3.2.2", "-FuZ:\\p\\src",
        "-FuZ:\\p\\rel\\" + HostTargetCPU(), "-FuZ:\\p", "-dRELEASE",
        "-dFLAVOR:=gold", "-dMATRIX"},
       ""},
      {"a mode that does not exist",
       "Fast",
       nullptr,
       {"-MObjFPC", "-Scghi", "-FiZ:\\p\\inc",
        "-FiZ:\\p\\inc\\" + HostTargetOS(), "-FuZ:\\p\\src", "-FuZ:\\p\\debug",
        "-FuZ:\\p", "-FUZ:\\p\\lib\\" + kTarget + "\\", "-dDEBUG", "-dFROM_ENV",
        "-dQUOTED:=a b", "-dMATRIX"},
       "/p/app.lpi:8: build mode Fast does not exist (the project has Debug, "
       "Release); using Debug\n"},
  };
  // A fresh file system for each case, so the .lps added for the session case is not seen by the
  // cases after it.
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\app.lpi", kTwoModes);
    fs.AddFile("Z:\\p\\app.lpr", "program app; begin end.");
    // The session file takes the .lpi's name with .lps; in the one case that has it, it marks
    // Release active with no mode chosen.
    if (c.session != nullptr) fs.AddFile("Z:\\p\\app.lps", c.session);
    TMapEnvironment env;
    env.variables["EXTRA"] = "-dFROM_ENV";
    // Gives $(FPCVer): Release's include folder fpc$(FPCVer) becomes -FiZ:\p\fpc3.2.2.
    env.fpc_version = "3.2.2";
    TProjectChoices choices;
    choices.build_mode = c.build_mode;
    choices.environment = &env;
    TRead read = Read(fs, "Z:\\p\\app.lpi", choices);
    // ASSERT, so no options are compared after a failed read; the detail is printed to show why it
    // failed.
    ASSERT_EQ(read.status, TProjectReadStatus::kRead) << c.label << read.detail;
    EXPECT_EQ(read.compile.main_source, "Z:\\p\\app.lpr") << c.label;
    EXPECT_EQ(read.Options(), c.options) << c.label;
    EXPECT_EQ(read.warnings, c.warnings) << c.label;
  }
}

// A project requiring packages A and B; A requires B and a package nowhere
// to be found; B requires C (by the file it names) and an fpc package.
// A and B are found through the user's package links.
void AddPackageChain(TMemFileSystem& fs) {
  // The project needs A at version 1 or later, and B at any version.
  fs.AddFile("Z:\\p\\app.lpi", R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <RequiredPackages>
      <Item>
        <PackageName Value="A"/>
        <MinVersion Major="1" Valid="True"/>
      </Item>
      <Item>
        <PackageName Value="B"/>
      </Item>
    </RequiredPackages>
    <Units>
      <Unit>
        <Filename Value="app.lpr"/>
      </Unit>
    </Units>
  </ProjectOptions>
</CONFIG>
)xml");
  fs.AddFile("Z:\\p\\app.lpr", "program app; begin end.");
  // Two links name the package a/A. The one to a-old has the later LastUsed, but it is version
  // 0.9, below the project's minimum of 1, so /pk/a/a.lpk at 1.2 is the one read. B's link has the
  // only version that could be checked, 3.
  fs.AddFile("Z:\\home\\u\\.lazarus\\packagefiles.xml",
             R"xml(<?xml version="1.0"?>
<CONFIG>
  <UserPkgLinks Version="3" Count="3">
    <Item1>
      <Name Value="a"/>
      <Filename Value="/pk/a-old/a.lpk"/>
      <Version Major="0" Minor="9"/>
      <LastUsed Value="2024/01/01 10:00:00"/>
    </Item1>
    <Item2>
      <Name Value="A"/>
      <Filename Value="/pk/a/a.lpk"/>
      <Version Major="1" Minor="2"/>
      <LastUsed Value="2023/01/01 10:00:00"/>
    </Item2>
    <Item3>
      <Name Value="B"/>
      <Filename Value="/pk/b/b.lpk"/>
      <Version Major="3"/>
    </Item3>
  </UserPkgLinks>
</CONFIG>
)xml");
  // Not XML, so a result that names only /pk/a/a.lpk among the files read shows this link was
  // passed over.
  fs.AddFile("Z:\\pk\\a-old\\a.lpk", "not even XML");
  fs.AddFile("Z:\\pk\\a\\a.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="A"/>
    <Version Major="1" Minor="2"/>
    <CompilerOptions>
      <SearchPaths>
        <UnitOutputDirectory Value="lib/$(TargetCPU)-$(TargetOS)"/>
      </SearchPaths>
    </CompilerOptions>
    <RequiredPkgs>
      <Item>
        <PackageName Value="B"/>
      </Item>
      <Item>
        <PackageName Value="Nowhere"/>
        <MinVersion Major="2" Minor="1" Valid="True"/>
      </Item>
    </RequiredPkgs>
    <UsageOptions>
      <UnitPath Value="$(PkgOutDir)"/>
      <IncludePath Value="inc"/>
      <CustomOptions Value="-dUSES_A"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml");
  // B finds C through DefaultFilename, relative to B's own folder: ../c/c.lpk becomes /pk/c/c.lpk.
  // fcl-base, an FPMake dependency, adds no option and no warning in the expected results.
  fs.AddFile("Z:\\pk\\b\\b.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="B"/>
    <Version Major="3"/>
    <CompilerOptions>
      <SearchPaths>
        <UnitOutputDirectory Value="out"/>
      </SearchPaths>
    </CompilerOptions>
    <RequiredPkgs Count="2">
      <Item1>
        <PackageName Value="C"/>
        <DefaultFilename Value="../c/c.lpk" Prefer="True"/>
      </Item1>
      <Item2>
        <PackageName Value="fcl-base"/>
        <DependencyType Value="FPMake"/>
      </Item2>
    </RequiredPkgs>
    <UsageOptions>
      <UnitPath Value="$(PkgDir)src;$(PkgOutDir)"/>
      <CustomOptions Value="-dUSES_B"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml");
  // No output folder: its usage path is empty, as in lazbuild.
  fs.AddFile("Z:\\pk\\c\\c.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="C"/>
    <UsageOptions>
      <UnitPath Value="$(PkgOutDir)"/>
      <CustomOptions Value="-dUSES_C"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml");
}

// Read by the user whose home is /home/u (Z:\home\u).
TRead ReadAsUser(TMemFileSystem& fs, const std::string& file) {
  TMapEnvironment env;
  env.variables["HOME"] = "/home/u";
  TProjectChoices choices;
  choices.environment = &env;
  return Read(fs, file, choices);
}

// What the chain adds, in order: A's include folder and its usage path, B's src and its output
// folder, then the project's own folder. The defines follow as A, B, C. C's empty usage path gives
// no -Fu at all.
TEST(LazarusProject, RequiredPackagesJoinInLazbuildsOrder) {
  TMemFileSystem fs;
  AddPackageChain(fs);
  TRead read = ReadAsUser(fs, "Z:\\p\\app.lpi");
  ASSERT_EQ(read.status, TProjectReadStatus::kRead) << read.detail;
  // The deepest package last: A needs B needs C.
  EXPECT_EQ(read.Options(),
            (std::vector<std::string>{"-MObjFPC", "-Scgi", "-FiZ:\\pk\\a\\inc",
                                      "-FuZ:\\pk\\a\\lib\\" + kTarget,
                                      "-FuZ:\\pk\\b\\src", "-FuZ:\\pk\\b\\out",
                                      "-FuZ:\\p", "-dUSES_A", "-dUSES_B",
                                      "-dUSES_C"}));
  // Both warnings name a.lpk, the package requiring Nowhere. The one about the Lazarus folder
  // carries 0 for its line and comes first. The second shows Nowhere's minimum as "2.1 or later",
  // taken from Major and Minor.
  EXPECT_EQ(read.warnings,
            "/pk/a/a.lpk:0: the Lazarus folder is not known (give "
            "--lazarus-dir or set LAZARUSDIR): packages are found only "
            "through the user's package links\n"
            "/pk/a/a.lpk:15: package Nowhere (2.1 or later) cannot be found\n");
  // The files in the order read: the project, the user's links, then A, B and C. C is reached
  // through B's DefaultFilename; neither a-old's file nor the main source is listed.
  EXPECT_EQ(read.compile.read_from,
            (std::vector<std::string>{
                "/p/app.lpi", "/home/u/.lazarus/packagefiles.xml",
                "/pk/a/a.lpk", "/pk/b/b.lpk", "/pk/c/c.lpk"}));
}

// lazbuild compiles a package whose output folder it cannot create into
// the user's own folder, and one not compiled at all before the project.
TEST(LazarusProject, APackagesCompiledUnitsWhereLazbuildPutsThem) {
  // A's output folder, lib/$(TargetCPU)-$(TargetOS), taken in A's own folder.
  const std::string normal = "Z:\\pk\\a\\lib\\" + kTarget;
  // The same output folder under the user's $HOME/.lazarus/lib, in a folder named after the
  // package.
  const std::string users = "Z:\\home\\u\\.lazarus\\lib\\A\\lib\\" + kTarget;
  // A file named after the package, looked for in each output folder; in the cases below, a folder
  // without it does not count as holding A's compiled units.
  const std::string mark = "\\A.compiled";
  struct Case {
    const char* label;
    std::vector<std::string> files;  // those there
    std::string unit_path;           // A's usage path, as -Fu gives it
    // What packages[0].compiled_first should be once this case's files are added.
    bool compiled_first;
  } cases[] = {
      {"compiled in its own output folder", {normal + mark}, normal, false},
      {"in the user's folder, not its own", {users + mark}, users, false},
      {"its own folder wins over the user's",
       {normal + mark, users + mark},
       normal,
       false},
      {"its folder without the mark: compiled before the project",
       {normal + "\\a.ppu"},
       normal,
       true},
      {"nowhere: compiled before the project", {}, normal, true},
  };
  // Each case adds only the listed files, empty, on top of a fresh chain.
  for (const Case& c : cases) {
    TMemFileSystem fs;
    AddPackageChain(fs);
    // Empty files are enough for the cases below: only their presence changes what is picked.
    for (const std::string& file : c.files) fs.AddFile(file, "");
    TRead read = ReadAsUser(fs, "Z:\\p\\app.lpi");
    ASSERT_EQ(read.status, TProjectReadStatus::kRead) << c.label;
    const std::vector<std::string> options = read.Options();
    // A's usage path is $(PkgOutDir), so its -Fu shows which output folder was picked.
    EXPECT_NE(std::find(options.begin(), options.end(), "-Fu" + c.unit_path),
              options.end())
        << c.label;
    // Checked as not empty before [0] is read. A is the first package the project requires, so it
    // is expected first.
    ASSERT_FALSE(read.compile.packages.empty()) << c.label;
    EXPECT_EQ(read.compile.packages[0].name, "A") << c.label;
    EXPECT_EQ(read.compile.packages[0].compiled_first, c.compiled_first)
        << c.label;
  }
}

// Adds package D to the chain. Its unit files are d1.pas, sub/d2.pp (typed Unit) and other/d3.pas.
// d1.lfm, an LFM, is not a unit. d3.pas has AddToUsesPkgSection False and gone.pas does not exist.
// D needs C through its DefaultFilename, and its custom options are only $(IDEBuildOptions).
void AddPackageD(TMemFileSystem& fs) {
  AddPackageChain(fs);
  fs.AddFile("Z:\\pk\\d\\d.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="4">
    <Name Value="D"/>
    <CompilerOptions>
      <SearchPaths>
        <OtherUnitFiles Value="sub"/>
      </SearchPaths>
      <Other>
        <CustomOptions Value="$(IDEBuildOptions)"/>
      </Other>
    </CompilerOptions>
    <Files Count="5">
      <Item1>
        <Filename Value="d1.pas"/>
        <UnitName Value="D1"/>
      </Item1>
      <Item2>
        <Filename Value="sub/d2.pp"/>
        <Type Value="Unit"/>
      </Item2>
      <Item3>
        <Filename Value="d1.lfm"/>
        <Type Value="LFM"/>
      </Item3>
      <Item4>
        <Filename Value="other/d3.pas"/>
        <AddToUsesPkgSection Value="False"/>
      </Item4>
      <Item5>
        <Filename Value="gone.pas"/>
      </Item5>
    </Files>
    <RequiredPkgs Count="1">
      <Item1>
        <PackageName Value="C"/>
        <DefaultFilename Value="../c/c.lpk"/>
      </Item1>
    </RequiredPkgs>
  </Package>
</CONFIG>
)xml");
  // The unit files that exist; gone.pas is left out on purpose to get the warning.
  fs.AddFile("Z:\\pk\\d\\d1.pas", "unit d1; interface implementation end.");
  fs.AddFile("Z:\\pk\\d\\sub\\d2.pp", "unit d2; interface implementation end.");
  fs.AddFile("Z:\\pk\\d\\other\\d3.pas",
             "unit d3; interface implementation end.");
}

TEST(LazarusProject, APackageAsTheProject) {
  struct Case {
    const char* label;
    bool main_source;  // d.pas, the package's main source, exists
    std::string main;
    std::vector<std::string> roots;
  } cases[] = {
      {"its main source, and each unit it compiles",
       true,
       "Z:\\pk\\d\\d.pas",
       {"Z:\\pk\\d\\d1.pas", "Z:\\pk\\d\\sub\\d2.pp"}},
      {"no main source yet: the units",
       false,
       "Z:\\pk\\d\\d1.pas",
       {"Z:\\pk\\d\\sub\\d2.pp"}},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    AddPackageD(fs);
    // d.pas, named after d.lpk and in the same folder.
    if (c.main_source) fs.AddFile("Z:\\pk\\d\\d.pas", "package d; end.");
    // No HOME is set, so C comes only through D's DefaultFilename, and $(IDEBuildOptions) adds
    // nothing to the expected options.
    TRead read = Read(fs, "Z:\\pk\\d\\d.lpk");
    ASSERT_EQ(read.status, TProjectReadStatus::kRead) << c.label << read.detail;
    EXPECT_EQ(read.compile.main_source, c.main) << c.label;
    EXPECT_EQ(read.compile.roots, c.roots) << c.label;
    // A package's own folders, its requirements' in compile order (the
    // deepest first), its own folder; no build matrix.
    EXPECT_EQ(read.Options(), (std::vector<std::string>{
                                  "-MObjFPC", "-Scgi", "-FuZ:\\pk\\d\\sub",
                                  "-FuZ:\\pk\\d", "-dUSES_C"}))
        << c.label;
    EXPECT_EQ(read.warnings,
              "/pk/d/d.lpk:30: unit file not found: /pk/d/gone.pas\n")
        << c.label;
  }
}

// The LCL found through the global links of the Lazarus folder, wherever
// that folder is given, and its compiled units' folder for the widget set
// the project picks.
TEST(LazarusProject, TheLCLThroughTheGlobalLinks) {
  // %s becomes the modes the matrix sets LCLWidgetType=nogui for. An empty Modes sets it for no
  // mode, and "Default" sets it for the only mode.
  const char kProject[] = R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <BuildModes>
      <Item Name="Default"/>
      <SharedMatrixOptions Count="1">
        <Item1 Type="IDEMacro" Modes="%s" MacroName="LCLWidgetType" Value="nogui"/>
      </SharedMatrixOptions>
    </BuildModes>
    <RequiredPackages>
      <Item>
        <PackageName Value="LCL"/>
        <MinVersion Major="1" Minor="5" Valid="True"/>
      </Item>
    </RequiredPackages>
    <Units><Unit><Filename Value="app.lpr"/></Unit></Units>
  </ProjectOptions>
</CONFIG>
)xml";
  const char kLcl[] = R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="LCL"/>
    <Version Major="2" Minor="2" Release="6"/>
    <CompilerOptions>
      <SearchPaths>
        <UnitOutputDirectory Value="../units/$(TargetCPU)-$(TargetOS)/$(LCLWidgetType)"/>
      </SearchPaths>
      <BuildMacros>
        <Count Value="1"/>
        <Item1>
          <Identifier Value="LCLWidgetType"/>
        </Item1>
      </BuildMacros>
    </CompilerOptions>
    <UsageOptions>
      <CustomOptions Value="-dLCL -dLCL$(LCLWidgetType)"/>
      <UnitPath Value="$(PkgOutDir)"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml";
  struct Case {
    const char* label;
    const char* chosen;    // --lazarus-dir
    const char* env;       // $LAZARUSDIR
    const char* lazbuild;  // where lazbuild is installed
    const char* modes;     // where the project picks nogui
    std::string widgets;
  } cases[] = {
      {"--lazarus-dir", "Z:\\laz", "/elsewhere", "/elsewhere", "", "gtk2"},
      {"$LAZARUSDIR", "", "/laz", "/elsewhere", "", "gtk2"},
      {"lazbuild's folder", "", nullptr, "/laz", "", "gtk2"},
      {"the project's widget set", "Z:\\laz", nullptr, nullptr, "Default",
       "nogui"},
  };
  // Each case writes the same Lazarus folder, Z:\laz, and varies only how that folder is given.
  for (const Case& c : cases) {
    TMemFileSystem fs;
    std::string project = kProject;
    // Fills the %s in kProject with this case's modes.
    project.replace(project.find("%s"), 2, c.modes);
    fs.AddFile("Z:\\p\\app.lpi", project);
    fs.AddFile("Z:\\p\\app.lpr", "program app; begin end.");
    // A global link: the file's name gives the package and version (lcl, 2.2.6), and its one line
    // names the .lpk through $(LazarusDir).
    fs.AddFile("Z:\\laz\\packager\\globallinks\\lcl-2.2.6.lpl",
               "$(LazarusDir)/lcl/interfaces/lcl.lpk\n");
    // Too old for the project, and not even there.
    fs.AddFile("Z:\\laz\\packager\\globallinks\\lcl-1.0.lpl",
               "$(LazarusDir)/old/lcl.lpk\n");
    // Not an .lpl file, and no warning is expected about it.
    fs.AddFile("Z:\\laz\\packager\\globallinks\\README.txt", "not a link");
    fs.AddFile("Z:\\laz\\lcl\\interfaces\\lcl.lpk", kLcl);
    TMapEnvironment env;
    // The order the cases show: --lazarus-dir wins over $LAZARUSDIR, which wins over the folder
    // lazbuild is installed in. Each case points the others at /elsewhere, where nothing is.
    if (c.env != nullptr) env.variables["LAZARUSDIR"] = c.env;
    if (c.lazbuild != nullptr) env.program_folders["lazbuild"] = c.lazbuild;
    TProjectChoices choices;
    choices.lazarus_dir = c.chosen;
    choices.environment = &env;
    TRead read = Read(fs, "Z:\\p\\app.lpi", choices);
    ASSERT_EQ(read.status, TProjectReadStatus::kRead) << c.label << read.detail;
    EXPECT_EQ(read.Options(),
              (std::vector<std::string>{
                  "-MObjFPC", "-Scgi",
                  "-FuZ:\\laz\\lcl\\units\\" + kTarget + "\\" + c.widgets,
                  "-FuZ:\\p", "-dLCL", "-dLCL" + c.widgets}))
        << c.label;
    // No warnings, not even for the 1.0 link, which is below the project's minimum of 1.5 and
    // whose .lpk does not exist.
    EXPECT_EQ(read.warnings, "") << c.label;
  }
}

// A package whose <Conditionals> script picks folders and options from a
// build macro, which a project's build matrix may set.
TEST(LazarusProject, ConditionalsAddFoldersAndOptions) {
  // E's conditionals: TargetOS equals the host's OS here, so 'native' joins E's usage unit path.
  // Flavor, a build macro, defaults to 'plain' only when undefined. It then names both a define
  // and OutputDir, and $(PkgOutDir) in the usage path follows OutputDir. %s takes more script at
  // the end.
  const char kPackage[] = R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="E"/>
    <CompilerOptions>
      <Conditionals Value="if TargetOS = GetIDEValue('OS') then
  UsageUnitPath := 'native'
else
  UsageUnitPath := 'cross';
if undefined(Flavor) then Flavor := 'plain';
UsageCustomOptions := '-dFLAVOR_' + Flavor;
// A comment ends at its line.
OutputDir := 'out/' + Flavor;%s"/>
      <BuildMacros>
        <Count Value="1"/>
        <Item1>
          <Identifier Value="Flavor"/>
        </Item1>
      </BuildMacros>
    </CompilerOptions>
    <UsageOptions>
      <UnitPath Value="$(PkgOutDir)"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml";
  // The matrix sets E's Flavor to gold for the modes in %s. The project's own -dP_$(Flavor)
  // follows the same value in the expected options, plain or gold.
  const char kProject[] = R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <BuildModes>
      <Item Name="Default"/>
      <SharedMatrixOptions Count="1">
        <Item1 Type="IDEMacro" Modes="%s" Targets="E" MacroName="Flavor" Value="gold"/>
      </SharedMatrixOptions>
    </BuildModes>
    <RequiredPackages>
      <Item>
        <PackageName Value="E"/>
        <DefaultFilename Value="../pk/e/e.lpk"/>
      </Item>
    </RequiredPackages>
    <Units><Unit><Filename Value="app.lpr"/></Unit></Units>
  </ProjectOptions>
  <CompilerOptions>
    <Other>
      <CustomOptions Value="-dP_$(Flavor)"/>
    </Other>
  </CompilerOptions>
</CONFIG>
)xml";
  // Puts `value` in place of the first %s in `pattern`; each pattern above holds one.
  auto format = [](const char* pattern, const char* value) {
    std::string out = pattern;
    out.replace(out.find("%s"), 2, value);
    return out;
  };
  struct Case {
    const char* label;
    const char* modes;   // where the matrix sets Flavor
    const char* script;  // more script
    std::string flavor;
    std::string warnings;
  } cases[] = {
      {"the script's own default", "", "", "plain", ""},
      {"the project's value first", "Default", "", "gold", ""},
      {"a script that stops keeps what it did", "",
       "&#10;if Flavor then&#10;  ;&#10;x := ;", "plain",
       "/pk/e/e.lpk:16: conditionals not run to the end: a value expected "
       "but \";\" found\n"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\pk\\e\\e.lpk", format(kPackage, c.script));
    fs.AddFile("Z:\\p\\app.lpi", format(kProject, c.modes));
    fs.AddFile("Z:\\p\\app.lpr", "program app; begin end.");
    TRead read = Read(fs, "Z:\\p\\app.lpi");
    ASSERT_EQ(read.status, TProjectReadStatus::kRead) << c.label << read.detail;
    // In every case the output folder's -Fu precedes the 'native' one, and -dFLAVOR_ precedes the
    // project's -dP_. In the failing case, "if Flavor then ;" passes and the script stops at "x :=
    // ;". Flavor stays 'plain' from the lines already run, and the warning is the only sign of the
    // stop.
    EXPECT_EQ(read.Options(),
              (std::vector<std::string>{
                  "-MObjFPC", "-Scgi", "-FuZ:\\pk\\e\\out\\" + c.flavor,
                  "-FuZ:\\pk\\e\\native", "-FuZ:\\p", "-dFLAVOR_" + c.flavor,
                  "-dP_" + c.flavor}))
        << c.label;
    EXPECT_EQ(read.warnings, c.warnings) << c.label;
  }
}

TEST(LazarusProject, FaultsInTheProjectFile) {
  const char kHead[] =
      "<?xml version=\"1.0\"?>\n<CONFIG>\n  <ProjectOptions>\n";
  struct Case {
    const char* label;
    std::string lpi;
    TProjectReadStatus status;
    std::string detail;
    std::vector<std::string> options;
    std::string warnings;
  } cases[] = {
      {"malformed XML names its line",
       std::string(kHead) + "    <Units>\n      <Unit0>\n    </Units>\n",
       TProjectReadStatus::kMalformed,
       "/p/app.lpi:6: not well-formed XML: Start-end tags mismatch",
       {},
       ""},
      {"not a project",
       "<?xml version=\"1.0\"?>\n<CONFIG>\n</CONFIG>\n",
       TProjectReadStatus::kMalformed,
       "/p/app.lpi:2: not a Lazarus project: it has no <ProjectOptions> "
       "element",
       {},
       ""},
      {"no main unit",
       std::string(kHead) +
           "    <Units Count=\"0\"/>\n  </ProjectOptions>\n</CONFIG>\n",
       TProjectReadStatus::kMalformed,
       "/p/app.lpi:4: the project names no main source",
       {},
       ""},
      {"the main source is missing",
       std::string(kHead) +
           "    <Units Count=\"1\"><Unit0><Filename Value=\"gone.lpr\"/>"
           "</Unit0></Units>\n  </ProjectOptions>\n</CONFIG>\n",
       TProjectReadStatus::kNoMainSource,
       "/p/gone.lpr",
       {},
       ""},
      {"the main unit's index picks it",
       std::string(kHead) +
           "    <General><MainUnit Value=\"1\"/></General>\n"
           "    <Units Count=\"2\"><Unit0><Filename "
           "Value=\"gone.pas\"/></Unit0>"
           "<Unit1><Filename Value=\"app.lpr\"/></Unit1></Units>\n"
           "  </ProjectOptions>\n</CONFIG>\n",
       TProjectReadStatus::kRead,
       "",
       {"-MObjFPC", "-Scgi", "-FuZ:\\p"},
       ""},
      {"a macro naming itself, and an unknown one",
       std::string(kHead) +
           "    <Units Count=\"1\"><Unit0><Filename "
           "Value=\"app.lpr\"/></Unit0></Units>\n"
           "    <BuildModes><Item Name=\"Default\"/>\n"
           "      <SharedMatrixOptions Count=\"1\"><Item1 Type=\"IDEMacro\" "
           "Modes=\"default\" MacroName=\"Loop\" Value=\"x$(Loop)\"/>"
           "</SharedMatrixOptions>\n    </BuildModes>\n"
           "  </ProjectOptions>\n"
           "  <CompilerOptions>\n"
           "    <SearchPaths>\n"
           "      <OtherUnitFiles Value=\"$(Loop);$(Nobody)/y\"/>\n"
           "    </SearchPaths>\n"
           "  </CompilerOptions>\n</CONFIG>\n",
       TProjectReadStatus::kRead,
       "",
       {"-MObjFPC", "-Scgi", "-FuZ:\\p\\x", "-FuZ:\\y", "-FuZ:\\p"},
       "/p/app.lpi:11: macro $(Loop) refers to itself\n"
       "/p/app.lpi:11: unknown macro $(Nobody)\n"},
  };
  // Each case has app.lpr in place, so only the .lpi decides the outcome.
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\app.lpi", c.lpi);
    fs.AddFile("Z:\\p\\app.lpr", "program app; begin end.");
    TRead read = Read(fs, "Z:\\p\\app.lpi");
    EXPECT_EQ(read.status, c.status) << c.label;
    EXPECT_EQ(read.detail, c.detail) << c.label;
    EXPECT_EQ(read.Options(), c.options) << c.label;
    EXPECT_EQ(read.warnings, c.warnings) << c.label;
  }
}

TEST(LazarusProject, AMainSourceTakesTheProjectBesideIt) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\p\\app.lpi", kTwoModes);
  fs.AddFile("Z:\\p\\app.lpr", "program app; uses form1; begin end.");
  fs.AddFile("Z:\\p\\app.DOF", "[Directories]\nSearchPath=dof\n");
  fs.AddFile("Z:\\p\\other.dpr", "program other; begin end.");
  fs.AddFile("Z:\\p\\other.DOF", "[Directories]\nSearchPath=dof\n");
  // fpc leaves out a folder that does not exist.
  fs.AddDir("Z:\\p\\debug");
  static const TMapEnvironment kEmpty;
  TProjectChoices choices;
  choices.environment = &kEmpty;
  TProjectConfig config;
  std::string detail;
  // From the .lpi, the unit path keeps Z:\p\debug, the folder added above.
  ASSERT_EQ(ReadProjectSettings(fs, "Z:\\p\\app.lpr", choices, &config, nullptr,
                                &detail),
            TProjectReadStatus::kRead);
  EXPECT_EQ(config.main_source, "Z:\\p\\app.lpr");
  EXPECT_EQ(config.read_from, std::vector<std::string>{"/p/app.lpi"});
  EXPECT_NE(std::find(config.unit_path.begin(), config.unit_path.end(),
                      "Z:\\p\\debug"),
            config.unit_path.end());
  EXPECT_EQ(
      std::find(config.unit_path.begin(), config.unit_path.end(), "Z:\\p\\dof"),
      config.unit_path.end());

  // One that cannot be read is named.
  fs.AddUnreadableFile("Z:\\p\\locked.lpi");
  fs.AddFile("Z:\\p\\locked.lpr", "program locked; begin end.");
  TProjectConfig locked;
  EXPECT_EQ(ReadProjectSettings(fs, "Z:\\p\\locked.lpr", choices, &locked,
                                nullptr, &detail),
            TProjectReadStatus::kMalformed);
  EXPECT_EQ(detail, "/p/locked.lpi: cannot be read");

  // Without one, the .DOF as before.
  TProjectConfig dof;
  // other.dpr has no other.lpi beside it, so its unit path is the .DOF's SearchPath alone,
  // resolved against Z:\p.
  ASSERT_EQ(ReadProjectSettings(fs, "Z:\\p\\other.dpr", choices, &dof, nullptr,
                                &detail),
            TProjectReadStatus::kRead);
  EXPECT_EQ(dof.unit_path, std::vector<std::string>{"Z:\\p\\dof"});
}

}  // namespace
}  // namespace tarnwick
