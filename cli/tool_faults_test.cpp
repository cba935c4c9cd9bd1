// `tarnwick` on a failing disk and killed mid-run, through the real binary:
// whatever happens, every unit is wholly old or wholly new, and no
// temporary file outlives the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "cli/stale_temp_files.h"
#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

constexpr char kOld[] = "unit X;\nwidget\nend.\n";

class ToolFaultsTest : public TToolTest {
 protected:
  void TearDown() override {
    if (mounted_) umount2((root_ / "p").c_str(), MNT_DETACH);
    TToolTest::TearDown();
  }

  // A project of `count` units, each holding kOld.
  void MakeProject(int count) {
    std::string uses;
    for (int i = 0; i < count; ++i) {
      std::string name = "U" + std::to_string(i);
      uses += (i ? ", " : "") + name;
      Write("p/" + name + ".pas", kOld);
    }
    Write("p/App.dpr", "program App;\nuses " + uses + ";\nbegin\nend.\n");
  }
  std::string Project() const {
    return "'" + (root_ / "p/App.dpr").string() + "'";
  }
  // Counts the units that are wholly `after`; fails for one that is
  // neither that nor kOld.
  int CountNew(int count, const std::string& after) {
    int changed = 0;
    for (int i = 0; i < count; ++i) {
      std::string text = ReadAll(root_ / ("p/U" + std::to_string(i) + ".pas"));
      if (text == after) {
        ++changed;
      } else {
        EXPECT_EQ(text, kOld) << "U" << i;
      }
    }
    return changed;
  }
  int TempFiles() const {
    int found = 0;
    long pid;
    for (const auto& entry : fs::directory_iterator(root_ / "p")) {
      if (ParseTempFileName(entry.path().filename().string(), &pid)) ++found;
    }
    return found;
  }

  bool mounted_ = false;
};

TEST(StaleTempFiles, TellsTheWritersNames) {
  struct Case {
    const char* name;
    bool is_temp;
    long pid;
  };
  const Case cases[] = {
      {".tarnwick-123-4.tmp", true, 123}, {".tarnwick-123-4.tmpx", false, 0},
      {".tarnwick--4.tmp", false, 0},     {".tarnwick-12x-4.tmp", false, 0},
      {".tarnwick-123-.tmp", false, 0},   {"tarnwick-123-4.tmp", false, 0},
  };
  for (const auto& c : cases) {
    long pid = 0;
    EXPECT_EQ(ParseTempFileName(c.name, &pid), c.is_temp) << c.name;
    EXPECT_EQ(pid, c.pid) << c.name;
  }
}

// A file system that fills up during the run: a small tmpfs, which needs
// root. (Without it, the in-process tests inject ENOSPC instead.)
TEST_F(ToolFaultsTest, AFullDiskLeavesEveryFileWhole) {
  fs::create_directories(root_ / "p");
  if (geteuid() != 0 ||
      mount("tmpfs", (root_ / "p").c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "no tmpfs to fill without root";
  }
  mounted_ = true;
  constexpr int kUnits = 8;
  MakeProject(kUnits);
  ASSERT_EQ(Run("units " + Project()).code, 0);
  const std::string old_cache = ReadAll(root_ / "p/App.USC");
  // Fill the disk: the cache cannot be written.
  {
    std::ofstream filler(root_ / "p/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  TRun cache = Run("units --refresh " + Project());
  EXPECT_EQ(cache.code, 0) << cache.err;
  EXPECT_EQ(cache.err, "tarnwick: warning: " + (root_ / "p/App.USC").string() +
                           ": No space left on device (the unit list is not "
                           "cached)\n");
  EXPECT_EQ(ReadAll(root_ / "p/App.USC"), old_cache);
  EXPECT_EQ(TempFiles(), 0);

  // A few pages free again.
  fs::resize_file(root_ / "p/filler",
                  fs::file_size(root_ / "p/filler") / 4096 * 4096 - 3 * 4096);
  // Each new unit needs two pages: a few fit, the rest fail.
  const std::string growth(6000, 'g');
  TRun run = Run("replace --all " + Project() + " widget " + growth);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find(": No space left on device\n"), std::string::npos)
      << run.err;
  const std::string after = "unit X;\n" + growth + "\nend.\n";
  int changed = CountNew(kUnits, after);
  EXPECT_LT(changed, kUnits);
  EXPECT_EQ(run.out, std::to_string(changed) + " occurrence" +
                         (changed == 1 ? "" : "s") + " replaced, " +
                         std::to_string(kUnits - changed) + " skipped, " +
                         std::to_string(changed) + " file" +
                         (changed == 1 ? "" : "s") + " changed\n");
  EXPECT_EQ(TempFiles(), 0);
}

// Killed at random moments, a run leaves each unit old or new; the next
// run finishes the job and clears the temporary files the killed one left.
TEST_F(ToolFaultsTest, AKilledReplaceRunLeavesEveryFileWhole) {
  constexpr int kUnits = 40;
  const std::string after = "unit X;\ngadget\nend.\n";
  auto start = [&] {
    pid_t child = fork();
    if (child == 0) {
      if (chdir((root_ / "elsewhere").c_str()) != 0) _exit(127);
      setenv("TARNWICK_DRIVES", ("C=" + (root_ / "c").string()).c_str(), 1);
      std::string project = (root_ / "p/App.dpr").string();
      freopen("/dev/null", "w", stdout);
      execl(TARNWICK_BINARY, TARNWICK_BINARY, "replace", "--all",
            project.c_str(), "widget", "gadget", nullptr);
      _exit(127);
    }
    return child;
  };
  MakeProject(kUnits);
  ASSERT_EQ(Run("units " + Project()).code, 0);
  // One whole run, to learn how long a run takes here.
  auto begin = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(start(), &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - begin);
  ASSERT_EQ(CountNew(kUnits, after), kUnits);

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long> moment(0, whole.count());
  for (int round = 0; round < 6; ++round) {
    MakeProject(kUnits);
    long at = moment(random);
    pid_t child = start();
    std::this_thread::sleep_for(std::chrono::microseconds(at));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    CountNew(kUnits, after);  // old or new, whichever
    TRun next = Run("replace --all " + Project() + " widget gadget");
    EXPECT_EQ(next.code, 0) << "killed after " << at << " us: " << next.err;
    EXPECT_EQ(CountNew(kUnits, after), kUnits) << "killed after " << at;
    EXPECT_EQ(TempFiles(), 0) << "killed after " << at;
  }
}

}  // namespace
}  // namespace tarnwick
