// The tool on trees made to hurt it (engine/testing/hostile_trees.h), run
// under prlimit: limited CPU time always, and limited address space where
// the build has no sanitizer (whose shadow memory needs terabytes of it).
// Each run must end by itself, print a bounded answer, and keep its exit
// status for what it means.
#include <filesystem>
#include <string>

#include "cli/testing/tool_fixture.h"
#include "cli/usage.h"
#include "engine/testing/hostile_trees.h"
#include "platform/testing/bounded_child.h"

namespace tarnwick {
namespace {

constexpr const char* kTarget = " --target fpc-linux-x86_64 ";

class HostileToolTest : public TToolTest {
 protected:
  // Runs the tool with at most a minute of CPU and `megabytes` of address
  // space.
  TRun RunLimited(const std::string& args, int megabytes) {
    std::string limits = "prlimit --cpu=60 ";
    if (kAddressSpaceLimits)
      limits += "--as=" + std::to_string(int64_t{megabytes} << 20) + " ";
    return Run(args, "/dev/null", limits);
  }
  std::string Project() const {
    return "'" + (root_ / "p" / "P.dpr").string() + "'";
  }
  static int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(HostileToolTest, CyclesOfUnitsThatAllUseEachOther) {
  struct {
    const char* label;
    THostileTree tree;
    int lines;
  } cases[] = {
      {"11 units", CompleteUses(11), 55},
      {"40 units", CompleteUses(40), 780},
      {"a ring of 25 using the next 3", UsesRing(25, 3), 39},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(root_ / "p");
    WriteTree(c.tree, (root_ / "p").string());
    TRun run = RunLimited(
        "units --exact --cycles" + std::string(kTarget) + Project(), 256);
    EXPECT_EQ(run.code, 1) << c.label << ": " << run.err;
    EXPECT_EQ(Lines(run.out), c.lines) << c.label;
    EXPECT_EQ(run.err, "") << c.label;
  }
}

// A failure of --cycles has a status of its own: 1 would say that cycles
// were found.
TEST_F(HostileToolTest, AFailedCyclesRunIsNoCycleFound) {
  TRun run =
      Run("units --exact --cycles" + std::string(kTarget) + "nosuch.dpr");
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tarnwick: Cannot open file nosuch.dpr\n");
}

TEST_F(HostileToolTest, IncludesThatDoubleAtEachLevel) {
  WriteTree(DoubleIncludes(40), (root_ / "p").string());
  TRun run =
      RunLimited("units --exact" + std::string(kTarget) + Project(), 256);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "AFTER\nP\n");
  EXPECT_EQ(run.err, (root_ / "p" / "L38.inc").string() +
                         ":1: warning: include files read again more than "
                         "10000 times in this unit; not read from here on: "
                         "L39.inc\n");
}

// A 2 GB unit under 256 MB of address space: named, skipped, and the walk
// and the search go on.
TEST_F(HostileToolTest, AHugeUnitIsSkippedAndNamed) {
  WriteTree(UsesBigUnit(), (root_ / "p").string());
  Write("p/AFTER.pas", "unit AFTER; interface implementation end. { Needle }");
  const std::string big = (root_ / "p" / "BIG.pas").string();
  if (!MakeSparseFile(big, int64_t{2} << 30))
    GTEST_SKIP() << "the file system here cannot hold a sparse file";
  const std::string warning =
      big + ":1: warning: unit file is larger than 64 MiB; skipped\n";
  TRun units =
      RunLimited("units --exact" + std::string(kTarget) + Project(), 256);
  EXPECT_EQ(units.code, 0);
  EXPECT_EQ(units.out, "AFTER\nBIG\nP\n");
  EXPECT_EQ(units.err, warning);
  TRun find = RunLimited(
      "find --exact" + std::string(kTarget) + Project() + " needle", 256);
  EXPECT_EQ(find.code, 0);
  EXPECT_EQ(find.out, (root_ / "p" / "AFTER.pas").string() +
                          ":1:45:unit AFTER; interface implementation end. { "
                          "Needle }\n");
  EXPECT_EQ(find.err, warning);  // the walk and the search say it once
}

// A folder whose name holds a line break: each warning stays one line,
// its path in C's quotes, and the graph's tooltip in DOT's escapes.
TEST_F(HostileToolTest, ALineBreakInAFolderNameKeepsEachLineOne) {
  Write("a\nb/P.dpr", "program P; uses U; begin end.");
  Write("a\nb/U.pas", "unit U; {$ENDIF} interface end.");
  const std::string project = "'" + (root_ / "a\nb" / "P.dpr").string() + "'";
  const std::string folder = root_.string() + "/a\\nb";
  TRun graph = Run("units --exact --graph" + std::string(kTarget) + project);
  EXPECT_EQ(graph.code, 0);
  EXPECT_EQ(graph.err,
            "\"" + folder + "/U.pas\":1: warning: $ENDIF without $IF\n");
  EXPECT_NE(graph.out.find("\"U\" [tooltip=\"" + folder + "/U.pas\"];\n"),
            std::string::npos)
      << graph.out;
}

TEST(LinePath, QuotesOnlyWhatWouldBreakALine) {
  struct {
    const char* label;
    std::string path, want;
  } cases[] = {
      {"plain", "/p/A.pas", "/p/A.pas"},
      {"blanks, colons and backslashes stay", "/p/a b:c\\d.pas",
       "/p/a b:c\\d.pas"},
      {"a line break", "/p/a\nb.pas", "\"/p/a\\nb.pas\""},
      {"with others", "/p/\"\\\r\t\x01\x7f\xe9",
       "\"/p/\\\"\\\\\\r\\t\\001\\177\xe9\""},
      {"a quote first", "\"x", "\"\\\"x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(LinePath(c.path), c.want) << c.label;
}

}  // namespace
}  // namespace tarnwick
