// `tarnwick` on awkward files, through the real binary: the tool's own
// files behind symbolic links, read-only project folders, dry runs that
// must write nothing, hard links, extended attributes, and two replace runs
// at once on one project.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class ToolFilesTest : public TToolTest {
 protected:
  void MakeProject() {
    Write("p/App.dpr", "program App;\nuses One;\nbegin\nend.\n");
    Write("p/one.pas", "unit One;\nwidget\nend.\n");
  }
  std::string Project() const {
    return "'" + (root_ / "p/App.dpr").string() + "'";
  }
};

TEST_F(ToolFilesTest, TheCacheReplacesASymbolicLinkInsteadOfWritingThrough) {
  struct Case {
    const char* label;
    std::string command;
    bool target_exists;
  };
  const Case cases[] = {
      {"refresh over a link to a file", "units --refresh " + Project(), true},
      {"find over a dangling link", "find " + Project() + " widget", false},
      {"replace over a dangling link",
       "replace --all " + Project() + " widget gadget", false},
  };
  for (const auto& c : cases) {
    MakeProject();
    fs::remove(root_ / "victim.txt");
    if (c.target_exists) Write("victim.txt", "precious\n");
    fs::remove(root_ / "p/App.USC");
    fs::create_symlink("../victim.txt", root_ / "p/App.USC");
    TRun run = Run(c.command);
    EXPECT_EQ(run.err, "") << c.label;
    EXPECT_FALSE(fs::is_symlink(root_ / "p/App.USC")) << c.label;
    EXPECT_EQ(ReadAll(root_ / "p/App.USC"), "APP\r\nONE\r\n") << c.label;
    if (c.target_exists) {
      EXPECT_EQ(ReadAll(root_ / "victim.txt"), "precious\n") << c.label;
    } else {
      EXPECT_FALSE(fs::exists(root_ / "victim.txt")) << c.label;
    }
  }
}

TEST_F(ToolFilesTest, DryRunAndNoCacheLeaveTheCacheAlone) {
  MakeProject();
  struct Case {
    const char* label;
    std::string command;
    std::string out;
  };
  const Case cases[] = {
      {"replace --dry-run", "replace --dry-run " + Project() + " nothing x",
       ""},
      {"units --no-cache", "units --no-cache " + Project(), "APP\nONE\n"},
      {"find --no-cache", "find --no-cache " + Project() + " nothing", ""},
      {"replace --no-cache",
       "replace --all --no-cache " + Project() + " nothing x",
       "0 occurrences replaced, 0 skipped, 0 files changed\n"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.command);
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_FALSE(fs::exists(root_ / "p/App.USC")) << c.label;
  }
  // --no-cache does not read a stale cache either.
  Write("p/App.USC", "APP\r\nSTALE\r\n");
  EXPECT_EQ(Run("units --no-cache " + Project()).out, "APP\nONE\n");
  EXPECT_EQ(ReadAll(root_ / "p/App.USC"), "APP\r\nSTALE\r\n");
}

TEST_F(ToolFilesTest, AReadOnlyProjectFolderStillHasItsUnits) {
  MakeProject();
  fs::permissions(root_ / "p",
                  fs::perms::owner_read | fs::perms::owner_exec |
                      fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  const std::string warning =
      "tarnwick: warning: " + (root_ / "p/App.USC").string() +
      ": Permission denied (the unit list is not "
      "cached)\n";
  struct Case {
    const char* label;
    std::string command;
    int code;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"units", "units " + Project(), 0, "APP\nONE\n", warning},
      {"find", "find " + Project() + " widget", 0,
       (root_ / "p/one.pas").string() + ":2:1:widget\n", warning},
      // A dry run does not even try the cache.
      {"replace --dry-run", "replace --dry-run " + Project() + " nothing x", 0,
       "",
       "0 occurrences would be replaced, 0 skipped, 0 files would change\n"},
  };
  for (const auto& c : cases) {
    TRun run = RunUnprivileged(c.command);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, c.out) << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

TEST_F(ToolFilesTest, HardLinkedUnitsAreSkippedUnlessAskedToBreakThem) {
  MakeProject();
  fs::create_hard_link(root_ / "p/one.pas", root_ / "other.pas");
  TRun run = Run("replace --all " + Project() + " widget gadget");
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "tarnwick: " + (root_ / "p/one.pas").string() +
                         ": has other hard links; left as it was "
                         "(--break-links replaces it by a file of its own)\n");
  EXPECT_EQ(run.out, "0 occurrences replaced, 1 skipped, 0 files changed\n");
  EXPECT_EQ(ReadAll(root_ / "p/one.pas"), "unit One;\nwidget\nend.\n");

  run = Run("replace --all --break-links " + Project() + " widget gadget");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadAll(root_ / "p/one.pas"), "unit One;\ngadget\nend.\n");
  EXPECT_EQ(ReadAll(root_ / "other.pas"), "unit One;\nwidget\nend.\n");
}

TEST_F(ToolFilesTest, AReplacedFileKeepsItsModeAndExtendedAttributes) {
  MakeProject();
  std::string unit = (root_ / "p/one.pas").string();
  const char kValue[] = "kept";
  if (setxattr(unit.c_str(), "user.tarnwick", kValue, 4, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  ASSERT_EQ(chmod(unit.c_str(), 0640), 0);
  TRun run = Run("replace --all " + Project() + " widget gadget");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadAll(unit), "unit One;\ngadget\nend.\n");
  char value[16] = {};
  EXPECT_EQ(getxattr(unit.c_str(), "user.tarnwick", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
  struct stat st;
  ASSERT_EQ(stat(unit.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ToolFilesTest, ReplacingATextByItselfChangesNoFile) {
  MakeProject();
  TRun run = Run("replace --all " + Project() + " widget widget");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "1 occurrence replaced, 0 skipped, 0 files changed\n");
  run = Run("replace --dry-run " + Project() + " widget widget");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      run.err,
      "1 occurrence would be replaced, 0 skipped, 0 files would change\n");
}

// Two runs at once, each replacing its own word in every unit: the second
// waits for the first, so every file ends with both edits.
TEST_F(ToolFilesTest, TwoReplaceRunsAtOnceLoseNoEdit) {
  constexpr int kUnits = 300;
  std::string uses, unit_text = "alpha\ngamma\n";
  for (int i = 0; i < kUnits; ++i) {
    std::string name = "U" + std::to_string(i);
    uses += (i ? ", " : "") + name;
    Write("p/" + name + ".pas", unit_text);
  }
  Write("p/App.dpr", "program App;\nuses " + uses + ";\nbegin\nend.\n");
  ASSERT_EQ(Run("units " + Project()).code, 0);
  auto run = [&](const char* find, const char* replace, TRun* result) {
    std::string out = (root_ / (std::string(find) + ".out")).string();
    std::string command =
        Command("replace --all " + Project() + " " + find + " " + replace) +
        " >'" + out + "' 2>&1";
    int status = std::system(command.c_str());
    *result = {WEXITSTATUS(status), ReadAll(out), ""};
  };
  TRun first, second;
  std::thread a(run, "alpha", "beta", &first);
  std::thread b(run, "gamma", "delta", &second);
  a.join();
  b.join();
  EXPECT_EQ(first.code, 0) << first.out;
  EXPECT_EQ(second.code, 0) << second.out;
  int lost = 0;
  for (int i = 0; i < kUnits; ++i) {
    if (ReadAll(root_ / ("p/U" + std::to_string(i) + ".pas")) !=
        "beta\ndelta\n")
      ++lost;
  }
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace tarnwick
