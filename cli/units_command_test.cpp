// Runs the real tarnwick binary on small projects made in a temporary
// folder, and checks what it prints, writes and returns.
#include <gtest/gtest.h>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class UnitsCommandTest : public TToolTest {
 protected:
  void MakeProject() {
    Write(
        "proj/App.dpr",
        "program App;\r\nuses\r\n  Forms,\r\n  Main in 'Main.pas' {Form1},\r\n"
        "  Tools in 'sub\\Tools.pas';\r\nbegin\r\nend.\r\n");
    Write("proj/App.dof", "[Directories]\r\nSearchPath=..\\lib\r\n");
    Write("proj/main.PAS",
          "unit Main;\ninterface\nuses SysUtils, Helper;\n"
          "implementation\nuses Zeta;\nend.\n");
    Write("proj/Sub/tools.pas",
          "unit Tools;\ninterface\nuses Classes;\nend.\n");
    Write("lib/Helper.pas", "unit Helper;\ninterface\nuses Windows;\nend.\n");
    Write("lib/zeta.pas", "unit Zeta;\ninterface\nend.\n");
  }

  std::string Project() {
    return "'" + (root_ / "proj/App.dpr").string() + "'";
  }
};

TEST_F(UnitsCommandTest, WalksWritesTheCacheAndThenUsesIt) {
  MakeProject();
  TRun first = Run("units " + Project());
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "APP\nHELPER\nMAIN\nSUB\\TOOLS\nZETA\n");
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(ReadAll(root_ / "proj/App.USC"),
            "APP\r\nHELPER\r\nMAIN\r\nSUB\\TOOLS\r\nZETA\r\n");

  // A new unit is not seen until a refresh: the cache is used as it is.
  Write("lib/zeta.pas", "unit Zeta;\ninterface\nuses Extra;\nend.\n");
  Write("lib/extra.pas", "unit Extra;\nend.\n");
  EXPECT_EQ(Run("units " + Project()).out, first.out);
  TRun refreshed = Run("units --refresh " + Project());
  EXPECT_EQ(refreshed.out, "APP\nEXTRA\nHELPER\nMAIN\nSUB\\TOOLS\nZETA\n");
}

TEST_F(UnitsCommandTest, PrintsMissingNamesOrPaths) {
  MakeProject();
  TRun missing = Run("units " + Project() + " --missing");
  EXPECT_EQ(missing.code, 0) << missing.err;
  EXPECT_EQ(missing.out, "CLASSES\nFORMS\nSYSUTILS\nWINDOWS\n");
  TRun paths = Run("units --paths " + Project());
  EXPECT_EQ(paths.code, 0) << paths.err;
  std::string proj = (root_ / "proj").string();
  std::string lib = (root_ / "lib").string();
  EXPECT_EQ(paths.out, proj + "/App.dpr\n" + lib + "/Helper.pas\n" + proj +
                           "/main.PAS\n" + proj + "/Sub/tools.pas\n" + lib +
                           "/zeta.pas\n");
}

TEST_F(UnitsCommandTest, AcceptsAWindowsPath) {
  MakeProject();
  TRun run = Run("units '" + WindowsPath(root_ / "PROJ/app.DPR") + "'");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "APP\nHELPER\nMAIN\nSUB\\TOOLS\nZETA\n");
}

TEST_F(UnitsCommandTest, ShowsProgressOnlyOnATerminal) {
  MakeProject();
  // script(1) runs the command on a pseudo-terminal and passes on what it
  // wrote there: the stderr of the walk, since stdout goes to /dev/null.
  std::string command = "cd '" + (root_ / "elsewhere").string() +
                        "' && TARNWICK_DRIVES='C=" + (root_ / "c").string() +
                        "' script -qec \"" TARNWICK_BINARY " units --refresh " +
                        Project() + " >/dev/null\" /dev/null >'" +
                        (root_ / "out").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string shown = ReadAll(root_ / "out");
  EXPECT_NE(shown.find("\r\033[K"), std::string::npos) << shown;
  // The first update shows at once: one unit found, the first name done.
  EXPECT_NE(shown.find("1 FORMS"), std::string::npos) << shown;
  // Not a terminal: nothing but the names.
  TRun plain = Run("units --refresh " + Project());
  EXPECT_EQ(plain.err, "");
}

TEST_F(UnitsCommandTest, PrintsEightBitNamesAsTheyAre) {
  Write("p/P.dpr", "uses Caf\xe9;\n");
  Write("p/CAF\xc9.pas", "unit Caf\xe9;\nend.\n");
  TRun run = Run("units '" + (root_ / "p/P.dpr").string() + "'");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "CAF\xc9\nP\n");
}

TEST_F(UnitsCommandTest, ReportsFailures) {
  Write("bad/B.dpr", "uses A,\nB\n");
  Write("blocked/P.dpr", "program P;\n");
  fs::create_directories(root_ / "blocked/P.USC");
  struct Case {
    const char* label;
    std::string args;
    int code;
    std::string err;
    std::string out;
  };
  const Case cases[] = {
      {"no such project", "units nosuch.dpr", 1,
       "tarnwick: nosuch.dpr: No such file or directory\n", ""},
      {"clause never closed", "units '" + (root_ / "bad/B.dpr").string() + "'",
       1,
       "tarnwick: List index out of bounds (2) in " +
           (root_ / "bad/B.dpr").string() + "\n" +
           "tarnwick: hint: exact mode reads comments, strings and conditional "
           "compilation as the compilers do: tarnwick units --exact PROJECT\n",
       ""},
      // The list is still printed: a read-only source tree has units too.
      {"cache cannot be written",
       "units '" + (root_ / "blocked/P.dpr").string() + "'", 0,
       "tarnwick: warning: " + (root_ / "blocked/P.USC").string() +
           ": Is a directory (the unit list is not cached)\n",
       "P\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
  EXPECT_FALSE(fs::exists(root_ / "bad/B.USC"));
}

TEST_F(UnitsCommandTest, BadUsageExitsWithTwo) {
  const char* cases[] = {"",           "units",
                         "units a b",  "units --nosuch x",
                         "frobnicate", "units x --missing --paths",
                         "units ''"};
  for (const char* args : cases) {
    TRun run = Run(args);
    EXPECT_EQ(run.code, 2) << args;
    EXPECT_NE(run.err.find("tarnwick --help"), std::string::npos) << args;
  }
  TRun help = Run("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* word : {"units", "--refresh", "--missing", "--paths"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace tarnwick
