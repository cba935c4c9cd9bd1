// `tarnwick def` and `tarnwick refs` through the real binary: the places
// they print, "not found", and their exit codes. The runtime's sources are
// a small tree shaped like Free Pascal's (engine/testing/runtime_tree.h),
// so what the installed compiler and its sources hold does not count.
#include <chrono>
#include <functional>

#include "cli/testing/tool_fixture.h"
#include "engine/testing/runtime_tree.h"

namespace tarnwick {
namespace {

class SymbolsToolTest : public TToolTest {
 protected:
  void SetUp() override {
    TToolTest::SetUp();
    for (const auto& [path, text] : RuntimeTreeFiles())
      Write("fpc/" + path, text);
    target_ = " --target fpc-linux-x86_64 --fpc-source " + Quoted("fpc") + " ";
  }
  void MakeProject() {
    Write("p/App.dpr",
          "program App;\n"
          "uses Shapes;\n"
          "var S: TSquare;\n"
          "    Side: Integer;\n"
          "begin\n"
          "  S := TSquare.Create;\n"
          "  S.Side := 2;\n"
          "  Side := S.Area;\n"
          "end.\n");
    Write("p/shapes.pas",
          "unit Shapes;\n"
          "interface\n"
          "type\n"
          "  TSquare = class\n"
          "    Side: Integer;\n"
          "    function Area: Integer;\n"
          "  end;\n"
          "implementation\n"
          "function TSquare.Area: Integer;\n"
          "begin\n"
          "  Result := Side * Side;\n"
          "end;\n"
          "end.\n");
  }
  std::string Quoted(const std::string& relative) const {
    return "'" + Host(relative) + "'";
  }
  std::string Host(const std::string& relative) const {
    return (root_ / relative).string();
  }
  std::string target_;
};

TEST_F(SymbolsToolTest, DefPrintsTheDeclaration) {
  MakeProject();
  const std::string project = Quoted("p/App.dpr");
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {"a field through a variable",
       "def" + target_ + project + " " + Quoted("p/App.dpr") + ":7:5", 0,
       Host("p/shapes.pas") + ":5:5\n", ""},
      {"a local of the same name is another declaration",
       "def" + target_ + project + " " + Quoted("p/App.dpr") + ":8:3", 0,
       Host("p/App.dpr") + ":4:5\n", ""},
      {"any byte of the name, in a unit",
       "def" + target_ + project + " " + Quoted("p/shapes.pas") + ":11:22", 0,
       Host("p/shapes.pas") + ":5:5\n", ""},
      {"a method's body goes to its declaration",
       "def" + target_ + project + " " + Quoted("p/shapes.pas") + ":9:19", 0,
       Host("p/shapes.pas") + ":6:14\n", ""},
      {"the file alone is the project",
       "def" + target_ + Quoted("p/App.dpr") + ":6:10", 0,
       Host("p/shapes.pas") + ":4:3\n", ""},
      {"no name there",
       "def" + target_ + project + " " + Quoted("p/App.dpr") + ":5:1", 1, "",
       "tarnwick: not found\n"},
      {"a name declared nowhere",
       "def" + target_ + project + " " + Quoted("p/App.dpr") + ":6:17", 1, "",
       "tarnwick: not found\n"},
      {"not a place", "def " + project + " " + Quoted("p/App.dpr") + ":x:1", 2,
       "",
       "tarnwick: not a place FILE:LINE:COL: " + Host("p/App.dpr") +
           ":x:1\nTry 'tarnwick --help'.\n"},
      {"no place", "def", 2, "",
       "tarnwick: def needs a place FILE:LINE:COL\nTry 'tarnwick --help'.\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(SymbolsToolTest, RefsPrintsEveryPlaceOfTheDeclaration) {
  MakeProject();
  const std::string project = Quoted("p/App.dpr");
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
  } cases[] = {
      {"a field, not the variable of the same name",
       "refs" + target_ + project + " " + Quoted("p/shapes.pas") + ":5:5", 0,
       Host("p/App.dpr") + ":7:5:  S.Side := 2;\n" + Host("p/shapes.pas") +
           ":5:5:    Side: Integer;\n" + Host("p/shapes.pas") +
           ":11:13:  Result := Side * Side;\n" + Host("p/shapes.pas") +
           ":11:20:  Result := Side * Side;\n"},
      {"a method: declaration, body and call",
       "refs" + target_ + project + " " + Quoted("p/App.dpr") + ":8:13", 0,
       Host("p/App.dpr") + ":8:13:  Side := S.Area;\n" + Host("p/shapes.pas") +
           ":6:14:    function Area: Integer;\n" + Host("p/shapes.pas") +
           ":9:18:function TSquare.Area: Integer;\n"},
      {"nothing declared there",
       "refs" + target_ + project + " " + Quoted("p/App.dpr") + ":6:17", 1, ""},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
}

TEST_F(SymbolsToolTest, NamesFromTheRuntimeGoToItsSources) {
  Write("p/Rtl.dpr",
        "program Rtl;\n"
        "uses SysUtils, Contnrs;\n"
        "var O: TObject; L: TFPList;\n"
        "begin\n"
        "  Writeln(IntToStr(1));\n"
        "  O.Free;\n"
        "end.\n");
  const std::string project = Quoted("p/Rtl.dpr");
  const std::string place = " " + Quoted("p/Rtl.dpr") + ":";
  struct {
    const char* label;
    std::string args;
    int code;
    std::string out;
  } cases[] = {
      {"System's TObject, in an include of the rtl",
       "def" + target_ + project + place + "3:8", 0,
       Host("fpc/rtl/inc/objpash.inc") + ":2:3\n"},
      {"a method of System's class", "def" + target_ + project + place + "6:5",
       0, Host("fpc/rtl/inc/objpash.inc") + ":3:15\n"},
      {"SysUtils' routine, in the include its rule's -Fi finds",
       "def" + target_ + project + place + "5:11", 0,
       Host("fpc/rtl/objpas/sysutils/sysstrh.inc") + ":1:10\n"},
      {"a package's class", "def" + target_ + project + place + "3:20", 0,
       Host("fpc/packages/fcl-base/src/inc/contnrsh.inc") + ":1:6\n"},
      {"an intrinsic has no declaration",
       "def" + target_ + project + place + "5:3", 1, ""},
      {"refs of a runtime class in the project",
       "refs" + target_ + project + place + "3:8", 0,
       Host("fpc/rtl/inc/objpash.inc") + ":2:3:  TObject = class\n" +
           Host("p/Rtl.dpr") + ":3:8:var O: TObject; L: TFPList;\n"},
      {"refs of a runtime routine", "refs" + target_ + project + place + "5:11",
       0,
       Host("fpc/rtl/objpas/sysutils/sysstrh.inc") +
           ":1:10:function IntToStr(Value: Longint): string;\n" +
           Host("p/Rtl.dpr") + ":5:11:  Writeln(IntToStr(1));\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
}

// Each unit's reading is kept in the user's cache for the next run; the
// files are made an hour old, as a reading of a file changed within the
// last seconds is not kept.
TEST_F(SymbolsToolTest, ReadingsAreKeptBetweenRuns) {
  MakeProject();
  const auto an_hour_ago =
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
    std::filesystem::last_write_time(entry.path(), an_hour_ago);
  // The test program's cache, which other tests of it may have filled.
  const std::filesystem::path kept = ToolCacheHome() / "tarnwick" / "symbols";
  std::filesystem::remove_all(kept);
  auto kept_files = [&] {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(kept)) {
      for (const auto& entry : std::filesystem::directory_iterator(kept))
        files.push_back(entry.path());
    }
    return files;
  };
  const std::string def = "def" + target_ + Quoted("p/App.dpr") + " " +
                          Quoted("p/App.dpr") + ":7:5";
  const std::string side = Host("p/shapes.pas") + ":5:5\n";
  struct {
    const char* label;
    std::function<void()> before;
    std::string args;
    std::string out;
    bool kept;  // the cache holds readings afterwards
  } cases[] = {
      {"--no-cache keeps nothing", [] {}, def + " --no-cache", side, false},
      {"the first run keeps its readings", [] {}, def, side, true},
      {"the second takes them", [] {}, def, side, true},
      {"a damaged cache is read again",
       [&] {
         for (const auto& file : kept_files())
           std::ofstream(file, std::ios::binary | std::ios::trunc) << "TWKI";
       },
       def, side, true},
      {"an edited unit is read again",
       [&] { Write("p/shapes.pas", "\n" + ReadAll(root_ / "p/shapes.pas")); },
       def, Host("p/shapes.pas") + ":6:5\n", true},
      {"--no-cache reads no stale reading",
       [&] {
         Write("p/shapes.pas", "\n" + ReadAll(root_ / "p/shapes.pas"));
         std::filesystem::last_write_time(root_ / "p/shapes.pas", an_hour_ago);
       },
       def + " --no-cache", Host("p/shapes.pas") + ":7:5\n", true},
  };
  for (const auto& c : cases) {
    c.before();
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, 0) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, "") << c.label;
    const auto files = kept_files();
    EXPECT_EQ(!files.empty(), c.kept) << c.label;
    for (const auto& file : files)
      EXPECT_EQ(ReadAll(file).substr(0, 8), "TWKINDX\n") << c.label;
  }
}

// The real tree, where Debian's fpc-source package put it: what the
// default finds without --fpc-source.
TEST_F(SymbolsToolTest, TheInstalledSourcesOfFreePascal) {
  const std::filesystem::path tree = "/usr/share/fpcsrc/3.2.2";
  if (!std::filesystem::exists(tree / "rtl" / "linux" / "Makefile.fpc"))
    GTEST_SKIP() << "fpc-source-3.2.2 is not installed";
  Write("p/Real.pas",
        "program Real;\n"
        "{$mode objfpc}\n"
        "uses SysUtils;\n"
        "var O: TObject;\n"
        "begin\n"
        "  Writeln(IntToStr(42));\n"
        "end.\n");
  const std::string place = " " + Quoted("p/Real.pas") + ":";
  struct {
    const char* label;
    std::string at;
    int code;
    std::string out;
  } cases[] = {
      {"TObject", "4:8", 0,
       (tree / "rtl/inc/objpash.inc").string() + ":201:8\n"},
      {"IntToStr", "6:11", 0,
       (tree / "rtl/objpas/sysutils/sysstrh.inc").string() + ":115:10\n"},
      {"Writeln, an intrinsic", "6:3", 1, ""},
  };
  for (const auto& c : cases) {
    TRun run = Run("def --target fpc-linux-x86_64" + place + c.at, "/dev/null",
                   "env -u FPCDIR ");
    EXPECT_EQ(run.code, c.code) << c.label << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
