// Exact mode through the real binary: `units --exact` with its outputs,
// warnings and exit codes, the uses graph, and find/replace --exact.
// Every run names a built-in target and -n, so no installed fpc is asked,
// no cache is written and no fpc.cfg of the machine's is read.
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

constexpr const char* kTarget = " --target fpc-linux-x86_64 -n ";

class ExactToolTest : public TToolTest {
 protected:
  // The README's example: "uses" in a comment, a unit named with a
  // relative `in` path, and one behind {$IFDEF}.
  void MakeProject() {
    Write("p/App.dpr",
          "program App;\n"
          "{ This program uses the log only in debug builds. }\n"
          "uses\n"
          "  {$IFDEF DEBUG} Log, {$ENDIF}\n"
          "  Shared in '..\\common\\Shared.pas',\n"
          "  SysUtils;\n"
          "begin\nend.\n");
    Write("p/log.pas", "unit Log;\ninterface\nimplementation\nend.\n");
    Write("common/Shared.pas",
          "unit Shared;\ninterface\nuses Helper;\nimplementation\nend.\n");
    Write("p/Helper.pas", "unit Helper;\ninterface\nimplementation\nend.\n");
  }
  std::string Project(const std::string& file = "p/App.dpr") const {
    return "'" + (root_ / file).string() + "'";
  }
  std::string Host(const std::string& relative) const {
    return (root_ / relative).string();
  }
};

TEST_F(ExactToolTest, UnitsFollowsTheCompilersReading) {
  MakeProject();
  struct {
    const char* label;
    std::string args;
    std::string out;
  } cases[] = {
      {"names", "units --exact" + std::string(kTarget) + Project(),
       "APP\nHELPER\nSHARED\n"},
      {"a define on the command line",
       "units --exact --define DEBUG" + std::string(kTarget) + Project(),
       "APP\nHELPER\nLOG\nSHARED\n"},
      {"options after the project, with =",
       "units " + Project() + " --exact --define=DEBUG --undefine DEBUG" +
           kTarget,
       "APP\nHELPER\nSHARED\n"},
      {"missing", "units --exact --missing" + std::string(kTarget) + Project(),
       "SYSUTILS\n"},
      {"paths", "units --exact --paths" + std::string(kTarget) + Project(),
       Host("p/App.dpr") + "\n" + Host("p/Helper.pas") + "\n" +
           Host("common/Shared.pas") + "\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, "") << c.label;
  }
  // The other list's cache is neither read nor written.
  EXPECT_FALSE(std::filesystem::exists(root_ / "p/App.USC"));
}

// Units whose compiled files (.ppu) lie in the search path without their
// sources, as the runtime library's do, are compiled, not missing.
TEST_F(ExactToolTest, CompiledUnitsAreListedApartFromTheMissing) {
  Write("p/App.dpr", "program App; uses Helper, SysUtils, Classes, Gone;\n");
  Write("p/App.dof", "[Directories]\nSearchPath=..\\rtl\n");
  Write("p/Helper.pas", "unit Helper;\ninterface\nimplementation\nend.\n");
  Write("rtl/sysutils.ppu", "");
  Write("rtl/classes.ppu", "");
  // fpc tries Gone.ppu, gone.ppu and GONE.PPU: no other spelling.
  Write("rtl/GONE.ppu", "");
  struct {
    const char* label;
    std::string flags;
    std::string out;
  } cases[] = {
      {"names", "", "APP\nHELPER\n"},
      {"missing: what the compiler cannot find either", "--missing", "GONE\n"},
      {"compiled", "--compiled", "CLASSES\nSYSUTILS\n"},
      {"compiled files", "--compiled --paths",
       Host("rtl/classes.ppu") + "\n" + Host("rtl/sysutils.ppu") + "\n"},
      {"paths: the sources only", "--paths",
       Host("p/App.dpr") + "\n" + Host("p/Helper.pas") + "\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run("units --exact " + c.flags + kTarget + Project());
    EXPECT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
  TRun both = Run("units --exact --compiled --missing" + std::string(kTarget) +
                  Project());
  EXPECT_EQ(both.code, 2);
  EXPECT_EQ(both.err,
            "tarnwick: --compiled excludes --missing, --graph and --cycles\n"
            "Try 'tarnwick --help'.\n");
}

TEST_F(ExactToolTest, SearchPathIsReadAsTheCompilersReadIt) {
  Write("p/App.dpr", "program App; uses Deep, Far; begin end.");
  // A folder with a blank in its name, after more than 1023 characters.
  std::string value(1100, ';');
  value += " lib dir ;" + Host("far");
  Write("p/App.dof", "[Directories]\nSearchPath=" + value + "\n");
  Write("p/lib dir/deep.pp", "unit Deep; interface implementation end.");
  Write("far/FAR.PAS", "unit Far; interface implementation end.");
  TRun run = Run("units --exact" + std::string(kTarget) + Project());
  EXPECT_EQ(run.out, "APP\nDEEP\nFAR\n") << run.err;
}

TEST_F(ExactToolTest, WarningsNameFileAndLineAndTheWalkGoesOn) {
  Write("p/App.dpr",
        "program App;\n"
        "uses A, B, C, D, E;\n"
        "{$IF declared(X)}{$ENDIF}\n"
        "{$ENDIF}\n"
        "begin end.\n");
  Write("p/A.pas", "unit A; interface uses Z;\n{ open comment\n");
  Write("p/B.pas", "unit B;\n{$I nosuch.inc}\ninterface implementation end.");
  Write("p/C.pas", "unit C;\n{$I c.inc}\ninterface implementation end.");
  Write("p/c.inc", "{$I c.inc}");
  Write("p/D.pas", "unit D; interface implementation\nconst s = 'open;\nend.");
  Write("p/E.pas", "unit E; interface implementation end.");
  Write("p/Z.pas", "unit Z; interface implementation end.");
  chmod((root_ / "p/E.pas").c_str(), 0);
  const bool can_read_anything = access((root_ / "p/E.pas").c_str(), R_OK) == 0;

  TRun run = Run("units --exact" + std::string(kTarget) + Project());
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "A\nAPP\nB\nC\nD\nE\nZ\n");
  std::string want =
      Host("p/App.dpr") +
      ":3: warning: $IF expression cannot be evaluated, taken as false: "
      "declared(X)\n" +
      Host("p/App.dpr") + ":4: warning: $ENDIF without $IF\n" +
      Host("p/A.pas") + ":2: warning: unterminated comment\n" +
      Host("p/B.pas") + ":2: warning: include file not found: nosuch.inc\n" +
      Host("p/c.inc") + ":1: warning: include file includes itself: c.inc\n" +
      Host("p/D.pas") + ":2: warning: unterminated string\n";
  if (!can_read_anything)
    want += Host("p/E.pas") + ":1: warning: unit file cannot be read\n";
  EXPECT_EQ(run.err, want);

  TRun strict =
      Run("units --exact --strict" + std::string(kTarget) + Project());
  EXPECT_EQ(strict.code, 1);
  EXPECT_EQ(strict.out, run.out);
}

TEST_F(ExactToolTest, ExitCodesForBadUsageAndBadProjects) {
  MakeProject();
  struct {
    const char* label;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"no project", "units --exact", 2,
       "tarnwick: units needs a PROJECT\nTry 'tarnwick --help'.\n"},
      {"unknown option", "units --exact --fast " + Project(), 2,
       "tarnwick: unknown option --fast\nTry 'tarnwick --help'.\n"},
      {"define without a name", "units --exact " + Project() + " --define", 2,
       "tarnwick: --define needs a value\nTry 'tarnwick --help'.\n"},
      {"unknown target", "units --exact --target vax " + Project(), 2,
       "tarnwick: unknown target vax (fpc, fpc-linux-x86_64 or "
       "delphi-win32)\nTry 'tarnwick --help'.\n"},
      {"graph and cycles", "units --exact --graph --cycles " + Project(), 2,
       "tarnwick: --missing, --paths, --graph and --cycles exclude each "
       "other\nTry 'tarnwick --help'.\n"},
      {"project missing", "units --exact" + std::string(kTarget) + "nosuch.dpr",
       1, "tarnwick: Cannot open file nosuch.dpr\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(ExactToolTest, GraphAndCycles) {
  Write("p/App.dpr", "program App; uses A, C; begin end.");
  Write("p/A.pas", "unit A; interface uses B; implementation uses C; end.");
  Write("p/B.pas", "unit B; interface uses A, B; implementation end.");
  Write("p/C.pas", "unit C; interface implementation uses A, Sys; end.");
  TRun graph = Run("units --exact --graph" + std::string(kTarget) + Project());
  EXPECT_EQ(graph.code, 0);
  EXPECT_EQ(graph.out,
            "digraph uses {\n"
            "  \"A\" [tooltip=\"" +
                Host("p/A.pas") +
                "\"];\n"
                "  \"APP\" [tooltip=\"" +
                Host("p/App.dpr") +
                "\"];\n"
                "  \"B\" [tooltip=\"" +
                Host("p/B.pas") +
                "\"];\n"
                "  \"C\" [tooltip=\"" +
                Host("p/C.pas") +
                "\"];\n"
                "  \"A\" -> \"B\";\n"
                "  \"A\" -> \"C\" [style=dashed];\n"
                "  \"APP\" -> \"A\";\n"
                "  \"APP\" -> \"C\";\n"
                "  \"B\" -> \"A\";\n"
                "  \"B\" -> \"B\";\n"
                "  \"C\" -> \"A\" [style=dashed];\n"
                "}\n");

  // Implementation uses (C -> A) make no cycle; the compilers accept them.
  TRun cycles =
      Run("units --exact --cycles" + std::string(kTarget) + Project());
  EXPECT_EQ(cycles.code, 1);
  EXPECT_EQ(cycles.out, "B -> B\nA -> B -> A\n");

  Write("p/B.pas", "unit B; interface implementation uses A; end.");
  TRun none = Run("units --exact --cycles" + std::string(kTarget) + Project());
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "");
}

// --explain: under each cycle, what each edge's interface takes, or that
// nothing does and the entry can move to the implementation clause.
TEST_F(ExactToolTest, CyclesExplained) {
  Write("p/App.dpr", "program App;\nuses A;\nbegin\nend.\n");
  Write("p/A.pas",
        "unit A;\ninterface\nuses B;\nvar V: TThing;\n"
        "procedure Q(x: TThing; y: TOther);\nimplementation\n"
        "procedure Q(x: TThing; y: TOther);\nbegin\nend;\nend.\n");
  Write("p/B.pas",
        "unit B;\ninterface\nuses A, C;\ntype TThing = (One, Two);\n"
        "  TOther = (Three);\nimplementation\nend.\n");
  Write("p/C.pas", "unit C;\ninterface\nuses B;\nimplementation\nend.\n");
  // Missing, which cannot be read, may hold a TThing of its own.
  Write("q/App.dpr", "program App;\nuses A;\nbegin\nend.\n");
  Write("q/A.pas",
        "unit A;\ninterface\nuses B, Missing;\nvar V: TThing;\n"
        "implementation\nend.\n");
  Write("q/B.pas",
        "unit B;\ninterface\nuses A;\ntype TThing = (One, Two);\n"
        "implementation\nend.\n");
  const std::string moves =
      " in its interface: the entry can move to its implementation\n";
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"each edge explained",
       "units --exact --cycles --explain" + std::string(kTarget) + Project(), 1,
       "A -> B -> A\n"
       "  " +
           Host("p/A.pas") +
           ":4:8: A uses B.TTHING\n"
           "  " +
           Host("p/A.pas") +
           ":5:27: A uses B.TOTHER\n"
           "  " +
           Host("p/B.pas") + ":3:6: B needs nothing of A" + moves +
           "B -> C -> B\n"
           "  " +
           Host("p/B.pas") + ":3:9: B needs nothing of C" + moves + "  " +
           Host("p/C.pas") + ":3:6: C needs nothing of B" + moves,
       ""},
      {"a name that cannot be resolved",
       "units --exact --cycles --explain" + std::string(kTarget) + "'" +
           Host("q/App.dpr") + "'",
       1,
       "A -> B -> A\n  " + Host("q/A.pas") +
           ":4:8: A may use B.TTHING: not resolved\n  " + Host("q/B.pas") +
           ":3:6: B needs nothing of A" + moves,
       ""},
      {"without --cycles",
       "units --exact --explain" + std::string(kTarget) + Project(), 2, "",
       "tarnwick: --explain needs --cycles\nTry 'tarnwick --help'.\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(ExactToolTest, FindAndReplaceCodeWordsOnly) {
  Write("p/App.dpr", "program App; uses U; begin end.");
  Write("p/U.pas",
        "unit U; interface\n"
        "var Count, Counter: Integer; { Count here is a comment }\n"
        "implementation\n"
        "{$IFDEF NEVER} Count := 1; {$ENDIF}\n"
        "begin Count := Count + 1; s := 'Count'; end.\n");
  const std::string u = Host("p/U.pas");
  struct {
    const char* label;
    std::string flags;
    std::string out;
  } cases[] = {
      {"every occurrence in a line", "",
       u + ":2:5:var Count, Counter: Integer; { Count here is a comment }\n" +
           u +
           ":2:12:var Count, Counter: Integer; { Count here is a comment }\n" +
           u +
           ":2:32:var Count, Counter: Integer; { Count here is a comment }\n" +
           u + ":4:16:{$IFDEF NEVER} Count := 1; {$ENDIF}\n" + u +
           ":5:7:begin Count := Count + 1; s := 'Count'; end.\n" + u +
           ":5:16:begin Count := Count + 1; s := 'Count'; end.\n" + u +
           ":5:33:begin Count := Count + 1; s := 'Count'; end.\n"},
      {"word and code", "--word --code",
       u + ":2:5:var Count, Counter: Integer; { Count here is a comment }\n" +
           u + ":5:7:begin Count := Count + 1; s := 'Count'; end.\n" + u +
           ":5:16:begin Count := Count + 1; s := 'Count'; end.\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run("find --exact " + c.flags + kTarget + Project() + " count");
    EXPECT_EQ(run.code, 0) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
  EXPECT_EQ(
      Run("find --exact" + std::string(kTarget) + Project() + " nosuch").code,
      1);

  TRun dry = Run("replace --exact --word --code --dry-run" +
                 std::string(kTarget) + Project() + " Count Total");
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "--- " + u + "\n+++ " + u +
                "\n@@ -1,5 +1,5 @@\n"
                " unit U; interface\n"
                "-var Count, Counter: Integer; { Count here is a comment }\n"
                "+var Total, Counter: Integer; { Count here is a comment }\n"
                " implementation\n"
                " {$IFDEF NEVER} Count := 1; {$ENDIF}\n"
                "-begin Count := Count + 1; s := 'Count'; end.\n"
                "+begin Total := Total + 1; s := 'Count'; end.\n");
  EXPECT_EQ(dry.err,
            "3 occurrences would be replaced, 0 skipped, 1 file "
            "would change\n");

  TRun all = Run("replace --exact --word --code --all" + std::string(kTarget) +
                 Project() + " Count Total");
  EXPECT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out, "3 occurrences replaced, 0 skipped, 1 file changed\n");
  EXPECT_EQ(ReadAll(root_ / "p/U.pas"),
            "unit U; interface\n"
            "var Total, Counter: Integer; { Count here is a comment }\n"
            "implementation\n"
            "{$IFDEF NEVER} Count := 1; {$ENDIF}\n"
            "begin Total := Total + 1; s := 'Count'; end.\n");

  EXPECT_EQ(
      Run("replace --exact" + std::string(kTarget) + Project() + " a b").code,
      2);  // no terminal to ask on
}

// What each file of the tree is: its bytes, and which inode and change
// time hold them, so that a file written again with the same bytes shows.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(root)) {
    struct stat st;
    if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files[entry.path().string()] =
        std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) +
        "." + std::to_string(st.st_mtim.tv_nsec) + " " + ReadAll(entry.path());
  }
  return files;
}

TEST_F(ExactToolTest, ReplaceWritesAsThePlainReplaceDoes) {
  const std::string before = "unit U; interface\nvar Count: Integer;\nend.\n";
  const std::string after = "unit U; interface\nvar Total: Integer;\nend.\n";
  const std::string u = Host("p/U.pas");
  const std::string linked =
      "tarnwick: " + u +
      ": has other hard links; left as it was (--break-links replaces it by "
      "a file of its own)\n";
  struct {
    const char* label;
    std::string args;  // between "replace --exact" and the project
    std::string texts;
    bool hard_link;  // U.pas has a second name outside the project
    bool untouched;  // no file is written, created or removed
    int code;
    std::string out, err;
    std::string u_after;
  } cases[] = {
      {"FIND equal to REPLACE", "--all", "Count Count", false, true, 0,
       "1 occurrence replaced, 0 skipped, 0 files changed\n", "", before},
      {"FIND equal to REPLACE, dry run", "--dry-run", "Count Count", false,
       true, 0, "",
       "1 occurrence would be replaced, 0 skipped, 0 files would change\n",
       before},
      {"a hard-linked unit is skipped", "--all", "Count Total", true, true, 1,
       "0 occurrences replaced, 1 skipped, 0 files changed\n", linked, before},
      {"--break-links gives it a file of its own", "--all --break-links",
       "Count Total", true, false, 0,
       "1 occurrence replaced, 0 skipped, 1 file changed\n", "", after},
      {"a dry run writes nothing", "--dry-run --break-links", "Count Total",
       true, true, 0,
       "--- " + u + "\n+++ " + u +
           "\n@@ -1,3 +1,3 @@\n unit U; interface\n-var Count: Integer;\n"
           "+var Total: Integer;\n end.\n",
       "1 occurrence would be replaced, 0 skipped, 1 file would change\n",
       before},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(root_ / "p");
    std::filesystem::remove(root_ / "other.pas");
    Write("p/App.dpr", "program App; uses U; begin end.");
    Write("p/U.pas", before);
    if (c.hard_link)
      std::filesystem::create_hard_link(root_ / "p/U.pas", root_ / "other.pas");
    const auto snapshot = Snapshot(root_ / "p");
    TRun run = Run("replace --exact --word --code " + c.args + kTarget +
                   Project() + " " + c.texts);
    EXPECT_EQ(run.code, c.code) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
    EXPECT_EQ(ReadAll(root_ / "p/U.pas"), c.u_after) << c.label;
    if (c.untouched) {
      EXPECT_EQ(Snapshot(root_ / "p"), snapshot) << c.label;
    }
    if (c.hard_link) {
      EXPECT_EQ(ReadAll(root_ / "other.pas"), before) << c.label;
    }
  }
}

TEST_F(ExactToolTest, TheOtherListSuggestsExactModeWhenItFails) {
  // "uses" in a multi-line comment: the other list's scanner reads a clause
  // that never ends.
  Write("p/App.dpr",
        "program App;\n{ History:\n  now uses less memory\n}\nbegin end.\n");
  TRun run = Run("units " + Project());
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("List index out of bounds"), std::string::npos);
  EXPECT_NE(run.err.find("--exact"), std::string::npos);
}

// A Lazarus project whose Release mode adds a folder, requiring a package
// found through the package links of the Lazarus folder given.
TEST_F(ExactToolTest, LazarusProjectsAndTheirBuildModes) {
  Write("p/app.lpi", R"xml(<?xml version="1.0"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <BuildModes Count="2">
      <Item1 Name="Default" Default="True"/>
      <Item2 Name="Release">
        <CompilerOptions>
          <SearchPaths>
            <OtherUnitFiles Value="rel"/>
          </SearchPaths>
        </CompilerOptions>
      </Item2>
    </BuildModes>
    <RequiredPackages Count="1">
      <Item1>
        <PackageName Value="Pk"/>
      </Item1>
    </RequiredPackages>
    <Units Count="1">
      <Unit0>
        <Filename Value="app.lpr"/>
      </Unit0>
    </Units>
  </ProjectOptions>
</CONFIG>
)xml");
  Write("p/app.lpr", "program app; uses Fast, PkUnit; begin end.");
  Write("p/rel/fast.pas", "unit Fast; interface implementation end.");
  Write("laz/packager/globallinks/pk-1.0.lpl", "$(LazarusDir)/pk/pk.lpk\n");
  Write("laz/pk/pk.lpk", R"xml(<?xml version="1.0"?>
<CONFIG>
  <Package Version="5">
    <Name Value="Pk"/>
    <UsageOptions>
      <UnitPath Value="$(PkgDir)src"/>
    </UsageOptions>
  </Package>
</CONFIG>
)xml");
  Write("laz/pk/src/pkunit.pas", "unit PkUnit; interface implementation end.");
  const std::string env = "HOME='" + Host("home") + "' ";
  const std::string laz = " --lazarus-dir '" + Host("laz") + "' ";
  struct {
    const char* label;
    std::string args;
    std::string out;
    std::string err;
  } cases[] = {
      {"the first build mode",
       "units --exact" + laz + kTarget + Project("p/app.lpi"), "APP\nPKUNIT\n",
       ""},
      {"another build mode",
       "units --exact --build-mode=Release" + laz + kTarget +
           Project("p/app.lpi"),
       "APP\nFAST\nPKUNIT\n", ""},
      {"the main source with its project beside it",
       "units --exact --build-mode Release" + laz + kTarget +
           Project("p/app.lpr"),
       "APP\nFAST\nPKUNIT\n", ""},
      {"a build mode that does not exist",
       "units --exact --build-mode Fast" + laz + kTarget + Project("p/app.lpi"),
       "APP\nPKUNIT\n",
       Host("p/app.lpi") +
           ":5: warning: build mode Fast does not exist (the project has "
           "Default, Release); using Default\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args, "/dev/null", env);
    EXPECT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(ExactToolTest, LazarusProjectFaults) {
  Write("p/bad.lpi",
        "<?xml version=\"1.0\"?>\n<CONFIG>\n  <ProjectOptions>\n"
        "</CONFIG>\n");
  Write("p/gone.lpi",
        "<CONFIG><ProjectOptions><Units Count=\"1\"><Unit0><Filename "
        "Value=\"gone.lpr\"/></Unit0></Units></ProjectOptions></CONFIG>");
  struct {
    const char* label;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"malformed XML",
       "units --exact" + std::string(kTarget) + Project("p/bad.lpi"), 1,
       "tarnwick: " + Host("p/bad.lpi") +
           ":4: not well-formed XML: Start-end tags mismatch\n"},
      {"the main source is missing",
       "units --exact" + std::string(kTarget) + Project("p/gone.lpi"), 1,
       "tarnwick: main source not found: " + Host("p/gone.lpr") + "\n"},
      {"a build mode needs a name",
       "units --exact " + Project("p/gone.lpi") + " --build-mode", 2,
       "tarnwick: --build-mode needs a value\nTry 'tarnwick --help'.\n"},
      {"the Lazarus folder needs a name",
       "units --exact --lazarus-dir= " + Project("p/gone.lpi"), 2,
       "tarnwick: --lazarus-dir needs a value\nTry 'tarnwick --help'.\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, "") << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
