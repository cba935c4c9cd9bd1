// Exact mode's settings through the real binary: fpc-style options on the
// command line before or after PROJECT, fpc.cfg, a Delphi .dproj, and the
// compilers' order among them. Runs name a built-in target and point HOME
// and PPC_CONFIG_PATH at the test's folder; the project's own fpc.cfg is
// the first one fpc reads, so no run depends on the machine's.
#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

constexpr const char* kTarget = " --target fpc-linux-x86_64 ";

class ExactOptionsToolTest : public TToolTest {
 protected:
  void SetUp() override {
    TToolTest::SetUp();
    Write("p/App.dpr",
          "program App;\n"
          "uses {$IFDEF DEBUG} Log, {$ENDIF} {$IFDEF WIN64} Win, {$ENDIF}\n"
          "  {$IFDEF RELEASE} Fast, {$ENDIF} Shared;\n"
          "begin end.\n");
    Write("lib/Shared.pas", "unit Shared; interface implementation end.");
    Write("dbg/Log.pas", "unit Log; interface implementation end.");
    Write("p/Win.pas", "unit Win; interface implementation end.");
    Write("p/Fast.pas", "unit Fast; interface implementation end.");
    std::filesystem::create_directories(root_ / "home");
  }
  TRun RunExact(const std::string& args) {
    return Run(
        args, "/dev/null",
        "HOME='" + Host("home") + "' PPC_CONFIG_PATH='" + Host("home") + "' ");
  }
  std::string Host(const std::string& relative) const {
    return (root_ / relative).string();
  }
};

TEST_F(ExactOptionsToolTest, OptionsAnywhereInTheCompilersOrder) {
  struct Case {
    const char* label;
    const char* cfg;  // the project's fpc.cfg, or nullptr
    std::string args;
    std::string out;
  } cases[] = {
      {"none: only the project's folder", nullptr,
       "units --exact" + std::string(kTarget) + "../p/App.dpr", "APP\n"},
      {"options before PROJECT, folders from the current folder", nullptr,
       "units --exact -Fu../lib -dDEBUG -Fu../dbg" + std::string(kTarget) +
           "../p/App.dpr",
       "APP\nLOG\nSHARED\n"},
      {"options after PROJECT; --define is -d", nullptr,
       "units --exact ../p/App.dpr '-Fu../lib;../dbg' --define DEBUG" +
           std::string(kTarget),
       "APP\nLOG\nSHARED\n"},
      {"fpc.cfg's #IFDEF sees the command line's symbols",
       "-Fu../lib\n#IFDEF DEBUG\n-Fu../dbg\n#ENDIF\n",
       "units --exact -dDEBUG" + std::string(kTarget) + "../p/App.dpr",
       "APP\nLOG\nSHARED\n"},
      {"the command line's -u wins over fpc.cfg's -d",
       "-Fu../lib;../dbg\n-dDEBUG\n",
       "units --exact -uDEBUG" + std::string(kTarget) + "../p/App.dpr",
       "APP\nSHARED\n"},
      {"-n: no fpc.cfg", "-Fu../lib\n",
       "units --exact -n" + std::string(kTarget) + "../p/App.dpr", "APP\n"},
      {"@FILE from the current folder", nullptr,
       "units --exact @opts.cfg" + std::string(kTarget) + "../p/App.dpr",
       "APP\nLOG\nSHARED\n"},
      {"-T: the target's predefined symbols", "-Fu../lib\n",
       "units --exact -Twin64" + std::string(kTarget) + "../p/App.dpr",
       "APP\nSHARED\nWIN\n"},
      {"... and -u after it", "-Fu../lib\n",
       "units --exact -Twin64 -uWIN64" + std::string(kTarget) + "../p/App.dpr",
       "APP\nSHARED\n"},
  };
  Write("elsewhere/opts.cfg", "-Fu../lib;../dbg\n-dDEBUG\n");
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / "p/fpc.cfg");
    if (c.cfg != nullptr) Write("p/fpc.cfg", c.cfg);
    TRun run = RunExact(c.args);
    EXPECT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, "") << c.label;
  }
}

TEST_F(ExactOptionsToolTest, TheTargetFollowsTheOptions) {
  Write("p/fpc.cfg", "-Fu../lib\n-Fu../lib/$fpcos\n");
  Write("lib/win64/Win.pas", "unit Win; interface implementation end.");
  std::filesystem::remove(root_ / "p/Win.pas");
  TRun run = RunExact("units --exact --paths -Twin64" + std::string(kTarget) +
                      "../p/App.dpr");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, Host("p/App.dpr") + "\n" + Host("lib/Shared.pas") + "\n" +
                         Host("lib/win64/Win.pas") + "\n");
  // No copy of fpc's set for another processor: a close one, and a word.
  run = RunExact("units --exact -Paarch64" + std::string(kTarget) +
                 "../p/App.dpr");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "APP\nSHARED\n");
  EXPECT_EQ(run.err,
            "tarnwick: warning: the built-in symbols for -Paarch64 are only "
            "close to fpc's\n");
}

TEST_F(ExactOptionsToolTest, DelphiProjects) {
  Write("p/App.dproj",
        "<Project>\n"
        "  <PropertyGroup>\n"
        "    <MainSource>App.dpr</MainSource>\n"
        "    <Config Condition=\"'$(Config)'==''\">Debug</Config>\n"
        "    <Platform Condition=\"'$(Platform)'==''\">Win32</Platform>\n"
        "    <DCC_UnitSearchPath>..\\lib</DCC_UnitSearchPath>\n"
        "  </PropertyGroup>\n"
        "  <PropertyGroup Condition=\"'$(Config)'=='Debug'\">\n"
        "    <DCC_UnitSearchPath>..\\dbg;$(DCC_UnitSearchPath)"
        "</DCC_UnitSearchPath>\n"
        "    <DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>\n"
        "  </PropertyGroup>\n"
        "  <PropertyGroup Condition=\"'$(Config)'=='Release'\">\n"
        "    <DCC_Define>RELEASE;$(BDSCOMMONDIR)</DCC_Define>\n"
        "  </PropertyGroup>\n"
        "  <ItemGroup>\n"
        "    <BuildConfiguration Include=\"Debug\"/>\n"
        "    <BuildConfiguration Include=\"Release\"/>\n"
        "  </ItemGroup>\n"
        "</Project>\n");
  const std::string dproj = Host("p/App.dproj");
  struct Case {
    const char* label;
    std::string args;
    int code;
    std::string out, err;
  } cases[] = {
      {"the .dproj, its own configuration", "../p/App.dproj", 0,
       "APP\nLOG\nSHARED\n", ""},
      {"the .dpr reads the .dproj beside it", "../p/App.dpr", 0,
       "APP\nLOG\nSHARED\n", ""},
      {"--config Release; an unknown macro", "--config Release ../p/App.dpr", 0,
       "APP\nFAST\nSHARED\n",
       dproj + ":13: warning: unknown macro $(BDSCOMMONDIR)\n"},
      {"a configuration the project lacks", "--config=Ship ../p/App.dproj", 0,
       "APP\nSHARED\n",
       dproj + ":1: warning: configuration \"Ship\" not found (the project "
               "has Debug, Release)\n"},
      {"the command line after the project", "../p/App.dproj -uDEBUG", 0,
       "APP\nSHARED\n", ""},
  };
  for (const Case& c : cases) {
    TRun run = RunExact("units --exact" + std::string(kTarget) + c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(ExactOptionsToolTest, BadSettingsAndBadUsage) {
  struct Case {
    const char* label;
    const char* cfg;
    const char* dproj;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"an #ENDIF too many", "-Fu../lib\n#ENDIF\n", nullptr, "../p/App.dpr", 1,
       "tarnwick: " + Host("p/fpc.cfg") + ":2: #ENDIF without #IFDEF\n"},
      {"an options file that is missing", nullptr, nullptr,
       "@nosuch.cfg ../p/App.dpr", 1,
       "tarnwick: options file cannot be read: nosuch.cfg\n"},
      {"a .dproj that is not XML", nullptr, "<Project>\n<x>\n</Project>",
       "../p/App.dpr", 1,
       "tarnwick: " + Host("p/App.dproj") +
           ":3: not well-formed XML: Start-end tags mismatch\n"},
      {"a .dproj whose main source is missing", nullptr,
       "<Project><PropertyGroup><MainSource>Gone.dpr</MainSource>"
       "</PropertyGroup></Project>",
       "../p/App.dproj", 1,
       "tarnwick: main source not found: " + Host("p/Gone.dpr") + "\n"},
      {"an option without its value", nullptr, nullptr, "-Fu ../p/App.dpr", 2,
       "tarnwick: -Fu needs a value\nTry 'tarnwick --help'.\n"},
      {"an fpc option exact mode does not take", nullptr, nullptr,
       "-O2 ../p/App.dpr", 2,
       "tarnwick: unknown option -O2\nTry 'tarnwick --help'.\n"},
      {"@ alone", nullptr, nullptr, "@ ../p/App.dpr", 2,
       "tarnwick: @ needs a FILE\nTry 'tarnwick --help'.\n"},
      {"options but no PROJECT", nullptr, nullptr, "-dDEBUG", 2,
       "tarnwick: units needs a PROJECT\nTry 'tarnwick --help'.\n"},
      {"a folder is no PROJECT", nullptr, nullptr, "-dDEBUG ../p", 1,
       "tarnwick: Cannot open file ../p\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / "p/fpc.cfg");
    std::filesystem::remove(root_ / "p/App.dproj");
    if (c.cfg != nullptr) Write("p/fpc.cfg", c.cfg);
    if (c.dproj != nullptr) Write("p/App.dproj", c.dproj);
    TRun run = RunExact("units --exact" + std::string(kTarget) + c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, "") << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(ExactOptionsToolTest, FindTakesTheOptionsToo) {
  Write("dbg/Log.pas", "unit Log; interface implementation\n@Handler\nend.\n");
  TRun run = RunExact("find --exact -Fu../dbg -dDEBUG" + std::string(kTarget) +
                      "../p/App.dpr -- @Handler");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, Host("dbg/Log.pas") + ":2:1:@Handler\n");
}

}  // namespace
}  // namespace tarnwick
