// Exact mode on trees made to hurt it (engine/testing/hostile_trees.h):
// each runs in a child process whose CPU time and address space are
// limited, and its peak memory is bounded here; the walk must finish, say
// what it skipped, and go on to the unit after.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/exact_project.h"
#include "engine/testing/hostile_trees.h"
#include "engine/unit_texts.h"
#include "engine/uses_graph.h"
#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"
#include "platform/testing/bounded_child.h"
#include "platform/testing/file_system_wrapper.h"

namespace tarnwick {
namespace {

// Far above what these walks need, far below what the faults took (the
// cycles of 10 units that use each other took 680 MB).
constexpr int64_t kPeakGrowthKb = 128 << 10;
constexpr TChildLimits kLimits{60, int64_t{1} << 30};

struct TOpened {
  TExactProject project;
  std::string warnings;
};

// Opens `project` on `fs` for the built-in Free Pascal target.
std::unique_ptr<TOpened> Open(TFileSystem& fs, const std::string& project) {
  auto opened = std::make_unique<TOpened>();
  TExactRequest request;
  request.project = project;
  request.target = "fpc-linux-x86_64";
  TExactFailure failure;
  auto warn = [&](const std::string& p, int line, const std::string& t) {
    opened->warnings += p + ":" + std::to_string(line) + ": " + t + "\n";
  };
  if (!OpenExactProject(fs, request, warn, &opened->project, &failure))
    throw std::runtime_error("cannot open: " + failure.detail);
  return opened;
}

bool Found(const TExactProject& project, const std::string& name) {
  for (const TWalkUnit& u : project.walk.units) {
    if (u.name == name) return true;
  }
  return false;
}

// The cycles' count, their longest, and what is wrong with them: a step
// that is no use, a cycle not from its smallest name or not closed, and
// the uses among the Ui (all on circles) that no listed cycle takes.
std::string CyclesSummary(const TWalkResult& walk) {
  std::set<std::pair<std::string, std::string>> uses, taken;
  for (const TWalkUnit& u : walk.units) {
    if (u.name[0] != 'U') continue;  // P, on no circle
    for (const TUsesEntry& e : u.interface_uses) uses.insert({u.name, e.name});
  }
  const auto cycles = InterfaceCycles(walk);
  size_t longest = 0;
  int bad = 0;
  for (const auto& cycle : cycles) {
    longest = std::max(longest, cycle.size());
    if (cycle.size() < 2 || cycle.front() != cycle.back() ||
        *std::min_element(cycle.begin(), cycle.end()) != cycle.front())
      ++bad;
    for (size_t i = 0; i + 1 < cycle.size(); ++i) {
      if (!uses.count({cycle[i], cycle[i + 1]})) ++bad;
      taken.insert({cycle[i], cycle[i + 1]});
    }
  }
  return "cycles " + std::to_string(cycles.size()) + ", longest " +
         std::to_string(longest) + ", bad " + std::to_string(bad) +
         ", untaken " + std::to_string(uses.size() - taken.size());
}

TEST(HostileTrees, CircularUsesCostTheGraphsSizeNotItsCycles) {
  struct TCase {
    const char* label;
    THostileTree tree;
    std::string want;
  };
  // Every pair of units that use each other is a shortest cycle; in the
  // ring each use's shortest way back goes round in steps of 3.
  const TCase cases[] = {
      {"10 units each using all others", CompleteUses(10),
       "cycles 45, longest 3, bad 0, untaken 0"},
      {"11 units each using all others", CompleteUses(11),
       "cycles 55, longest 3, bad 0, untaken 0"},
      {"40 units each using all others", CompleteUses(40),
       "cycles 780, longest 3, bad 0, untaken 0"},
      {"a ring of 25 units each using the next 3", UsesRing(25, 3),
       "cycles 39, longest 10, bad 0, untaken 0"},
  };
  for (const TCase& c : cases) {
    const TChildResult run = RunBoundedChild(
        [&] {
          TMemFileSystem fs("Z:\\work");
          AddTree(c.tree, "Z:\\p", &fs);
          auto opened = Open(fs, "Z:\\p\\P.dpr");
          return CyclesSummary(opened->project.walk);
        },
        kLimits);
    ASSERT_TRUE(run.Ok()) << c.label << ": " << run.Describe();
    EXPECT_EQ(run.output, c.want) << c.label;
    EXPECT_LT(run.peak_growth_kb, kPeakGrowthKb) << c.label;
  }
}

TEST(HostileTrees, IncludesThatDoubleAtEachLevelStopAtTheLimit) {
  struct TCase {
    const char* label;
    int levels;
    std::string warning;  // "" for none
  };
  // 2^(levels+1) - 2 includes; 12 levels stay below the limit.
  const TCase cases[] = {
      {"12 levels, read whole", 12, ""},
      {"20 levels", 20,
       "/p/L18.inc:1: include files read again more than 10000 times in "
       "this unit; not read from here on: L19.inc\n"},
      {"40 levels", 40,
       "/p/L38.inc:1: include files read again more than 10000 times in "
       "this unit; not read from here on: L39.inc\n"},
  };
  for (const TCase& c : cases) {
    const TChildResult run = RunBoundedChild(
        [&] {
          TMemFileSystem fs("Z:\\work");
          AddTree(DoubleIncludes(c.levels), "Z:\\p", &fs);
          auto opened = Open(fs, "Z:\\p\\P.dpr");
          return std::string(Found(opened->project, "AFTER") ? "AFTER found"
                                                             : "no AFTER") +
                 "\n" + opened->warnings;
        },
        kLimits);
    ASSERT_TRUE(run.Ok()) << c.label << ": " << run.Describe();
    EXPECT_EQ(run.output, "AFTER found\n" + c.warning) << c.label;
    EXPECT_LT(run.peak_growth_kb, kPeakGrowthKb) << c.label;
  }
}

// A folder on disk, removed at the end.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwick-hostile-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A unit of 2 GB that takes no disk: listed, skipped with a warning that
// names it, and the walk goes on; neither the walk nor the search reads
// it into memory.
TEST(HostileTrees, AHugeUnitIsSkippedAndTheWalkGoesOn) {
  TTempFolder folder;
  WriteTree(UsesBigUnit(), folder.path());
  const std::string big = folder.path() + "/BIG.pas";
  if (!MakeSparseFile(big, int64_t{2} << 30)) {
    GTEST_SKIP() << "the file system here cannot hold a sparse file";
  }
  const TChildResult run = RunBoundedChild(
      [&] {
        auto fs = TDiskFileSystem::FromEnvironment();
        auto opened = Open(*fs, fs->FromHostPath(folder.path() + "/P.dpr"));
        std::string out;
        for (const char* name : {"BIG", "AFTER", "INSIDE"})
          out +=
              std::string(name) + (Found(opened->project, name) ? "+ " : "- ");
        out += "\n" + opened->warnings;
        std::string search_warnings;
        auto texts = ReadUnitTexts(
            *fs, opened->project, true,
            [&](const std::string& p, int line, const std::string& t) {
              search_warnings += p + ":" + std::to_string(line) + ": " + t;
            });
        return out + std::to_string(texts.size()) + " texts; " +
               search_warnings;
      },
      kLimits);
  ASSERT_TRUE(run.Ok()) << run.Describe();
  const std::string skipped =
      big + ":1: unit file is larger than 64 MiB; skipped";
  EXPECT_EQ(run.output,
            "BIG+ AFTER+ INSIDE- \n" + skipped + "\n2 texts; " + skipped);
  EXPECT_LT(run.peak_growth_kb, kPeakGrowthKb);
}

// Memory that runs out inside one unit skips that unit, named, and the
// walk goes on with the next.
TEST(HostileTrees, OutOfMemoryInOneUnitSkipsIt) {
  class TFailingReads : public TFileSystemWrapper {
   public:
    using TFileSystemWrapper::TFileSystemWrapper;
    TReadResult ReadFileUpTo(std::string_view path, int64_t max_size,
                             TStamp* stamp, std::string* contents) override {
      if (path.find("BIG") != std::string_view::npos) throw std::bad_alloc();
      return TFileSystemWrapper::ReadFileUpTo(path, max_size, stamp, contents);
    }
  };
  TMemFileSystem mem("Z:\\work");
  AddTree(UsesBigUnit(), "Z:\\p", &mem);
  mem.AddFile("Z:\\p\\BIG.pas", "unit BIG; interface uses INSIDE; end.");
  TFailingReads fs(mem);
  auto opened = Open(fs, "Z:\\p\\P.dpr");
  EXPECT_TRUE(Found(opened->project, "AFTER"));
  EXPECT_FALSE(Found(opened->project, "INSIDE"));
  EXPECT_EQ(opened->warnings,
            "/p/BIG.pas:1: out of memory reading the unit; skipped\n");
}

// The same with memory really running out: a unit below the size limit
// but above the address space the child has left.
TEST(HostileTrees, AUnitLargerThanTheMemoryLeftIsSkipped) {
  if (!kAddressSpaceLimits) GTEST_SKIP() << "no address space limits here";
  TTempFolder folder;
  WriteTree(UsesBigUnit(), folder.path());
  const std::string big = folder.path() + "/BIG.pas";
  if (!MakeSparseFile(big, int64_t{60} << 20)) {
    GTEST_SKIP() << "the file system here cannot hold a sparse file";
  }
  const TChildResult run = RunBoundedChild(
      [&] {
        auto fs = TDiskFileSystem::FromEnvironment();
        auto opened = Open(*fs, fs->FromHostPath(folder.path() + "/P.dpr"));
        return std::string(Found(opened->project, "AFTER") ? "AFTER found"
                                                           : "no AFTER") +
               "\n" + opened->warnings;
      },
      {60, int64_t{24} << 20});
  ASSERT_TRUE(run.Ok()) << run.Describe();
  EXPECT_EQ(run.output, "AFTER found\n" + big +
                            ":1: out of memory reading the unit; skipped\n");
}

}  // namespace
}  // namespace tarnwick
