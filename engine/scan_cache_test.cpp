#include "engine/scan_cache.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scan_ahead.h"
#include "engine/scan_store.h"
#include "engine/walk_search.h"
#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"
#include "platform/testing/file_system_wrapper.h"

namespace tarnwick {
namespace {

constexpr const char* kCache = "Z:\\cache";

// Reads of the cache file fail, as when it was deleted.
class TNoCacheFile : public TFileSystemWrapper {
 public:
  using TFileSystemWrapper::TFileSystemWrapper;
  TReadResult ReadFileUpTo(std::string_view path, int64_t max_size,
                           TStamp* stamp, std::string* contents) override {
    if (path.starts_with(kCache)) {
      errno = ENOENT;
      return TReadResult::kFailed;
    }
    return TFileSystemWrapper::ReadFileUpTo(path, max_size, stamp, contents);
  }
};

// One walk's outcome, and what the cache did.
struct TOutcome {
  std::vector<std::string> units;  // NAME=PATH, in walk order
  std::vector<std::string> missing;
  std::vector<std::string> warnings;
  std::vector<std::string> found;  // what a search found, with --code
  size_t reused = 0;
  size_t scanned = 0;
  size_t passed_over = 0;
  bool saved = false;
  bool operator==(const TOutcome& o) const {
    return units == o.units && missing == o.missing && warnings == o.warnings &&
           found == o.found;
  }
};

std::ostream& operator<<(std::ostream& out, const TOutcome& o) {
  for (const auto* list : {&o.units, &o.missing, &o.warnings, &o.found}) {
    for (const std::string& s : *list) out << s << "|";
    out << "\n";
  }
  return out << "reused " << o.reused << ", scanned " << o.scanned;
}

// Walks Z:\p\App.dpr with the cache in `folder` ("" for none), searching
// for `find` when it is not empty (code only with `code`).
TOutcome Walk(TFileSystem& fs, const std::string& folder,
              const std::vector<std::string>& defines = {},
              const std::string& find = "", bool code = false) {
  TProjectConfig config;
  config.main_source = "Z:\\p\\App.dpr";
  config.include_path = {"Z:\\p\\inc"};
  config.unit_path = {"Z:\\p\\lib"};  // no such folder, at first
  TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
  TDefines global;
  for (const std::string& d : defines) global.Define(d);
  TDialect dialect;
  dialect.free_pascal = true;
  TOutcome out;
  TWalkSearch search({find, false, false, code, false});
  TWalkOptions options;
  if (!find.empty()) options = search.Options();
  TScanCache cache(fs, folder, "Z:\\p\\App.dpr", "test build");
  cache.Attach(&options);
  const TWalkResult walk = WalkProject(
      finder, "Z:\\p\\App.dpr", "APP", global, dialect,
      [&](const std::string& path, int line, const std::string& text) {
        out.warnings.push_back(path + ":" + std::to_string(line) + ":" + text);
      },
      options);
  for (const TWalkUnit& unit : walk.units)
    out.units.push_back(unit.name + "=" + unit.path);
  out.missing = walk.missing;
  if (!find.empty()) {
    TExactProject project;
    project.walk = walk;
    for (size_t i = 0; i < walk.units.size(); ++i) project.sorted.push_back(i);
    for (const TSearchedFile& file : search.Take(project)) {
      for (const TFoundMatch& m : file.matches)
        out.found.push_back(file.path + ":" + std::to_string(m.line));
    }
  }
  out.reused = cache.reused();
  out.scanned = cache.scanned();
  out.passed_over = cache.passed_over();
  out.saved = cache.Save(walk);
  return out;
}

void AddProject(TMemFileSystem& fs) {
  fs.AddDir(kCache);
  fs.AddFile("Z:\\p\\App.dpr", "program App; uses A, B, Later; begin end.");
  fs.AddFile("Z:\\p\\A.pas",
             "unit A; interface {$I settings} {$I optional}\n"
             "uses B; implementation end.");
  fs.AddFile("Z:\\p\\inc\\settings.inc",
             "{$IFDEF EXTRA} uses C; {$ENDIF} // Target here\n");
  fs.AddFile("Z:\\p\\B.pas",
             "unit B; interface implementation\n{ Target } const T = 'Target';"
             "\nend.");
  fs.AddFile("Z:\\p\\C.pas", "unit C; interface implementation end.");
}

// The one cache file in the cache folder.
std::string CacheFile(TMemFileSystem& fs) {
  std::vector<TFolderEntry> entries;
  fs.ListFolder(kCache, &entries);
  for (const TFolderEntry& e : entries) {
    if (e.name.starts_with("scans-"))
      return std::string(kCache) + "\\" + e.name;
  }
  return "";
}

TEST(ScanCache, ASecondWalkReadsOnlyWhatChanged) {
  struct Case {
    const char* label;
    std::function<void(TMemFileSystem&)> change;
    size_t reused;  // of the three units
    std::vector<std::string> defines = {};
  };
  const Case cases[] = {
      {"nothing changed", [](TMemFileSystem&) {}, 3},
      {"a unit changed",
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\B.pas",
                    "unit B; interface uses C; implementation end.");
       },
       2},
      {"an include changed",
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\inc\\settings.inc", "uses C;");
       },
       2},
      {"an include appeared where none was found",
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\inc\\optional.inc", "uses C;");
       },
       2},
      {"an include appeared before the one found",
       [](TMemFileSystem& fs) { fs.AddFile("Z:\\p\\settings.inc", ""); }, 2},
      {"another unit appeared",
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\D.pas", "unit D; interface implementation end.");
       },
       3},
      {"a missing unit appeared in a new folder of the unit path",
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\lib\\Later.pas",
                    "unit Later; interface implementation end.");
       },
       3},
      {"a missing unit appeared in the project's folder",
       [](TMemFileSystem& fs) {
         fs.AddFile("Z:\\p\\later.pas",
                    "unit Later; interface implementation end.");
       },
       3},
      {"other defines", [](TMemFileSystem&) {}, 0, {"EXTRA"}},
      {"the cache file cut short",
       [](TMemFileSystem& fs) {
         const std::string file = CacheFile(fs);
         fs.AddFile(file, fs.Contents(file)->substr(0, 100));
       },
       0},
      {"the cache file damaged",
       [](TMemFileSystem& fs) {
         const std::string file = CacheFile(fs);
         std::string bytes = *fs.Contents(file);
         bytes[bytes.size() / 2] ^= 1;
         fs.AddFile(file, bytes);
       },
       0},
      {"another program's file in its place",
       [](TMemFileSystem& fs) {
         fs.AddFile(CacheFile(fs), "# a note of someone else's\n");
       },
       0},
      {"the cache file of another reading in its place",
       [](TMemFileSystem& fs) {
         TUnitScan scan;
         scan.path = "Z:\\p\\A.pas";
         scan.read = true;
         scan.files = {{scan.path, TFileSystem::TStamp()}};
         fs.AddFile(CacheFile(fs), EncodeScanFile("other key", {&scan}));
       },
       0},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    AddProject(fs);
    const TOutcome first = Walk(fs, kCache);
    EXPECT_EQ(first.scanned, 3u) << c.label;
    EXPECT_TRUE(first.saved) << c.label;
    EXPECT_EQ(first, Walk(fs, "")) << c.label;
    c.change(fs);
    const TOutcome second = Walk(fs, kCache, c.defines);
    EXPECT_EQ(second.reused, c.reused) << c.label;
    EXPECT_EQ(second.scanned, 3 - c.reused + (second.units.size() - 3))
        << c.label;
    // Exactly what a walk without the cache gives.
    EXPECT_EQ(second, Walk(fs, "", c.defines)) << c.label << "\n" << second;
    // And the cache written again holds all of it.
    const TOutcome third = Walk(fs, kCache, c.defines);
    EXPECT_EQ(third.scanned, 0u) << c.label;
    EXPECT_EQ(third, second) << c.label;
  }
}

TEST(ScanCache, AWalkFromKeptLookupsListsNoFolderForItsHelper) {
  // The walk's helper may read units ahead while the unit path is listed;
  // a walk whose lookups were kept lists nothing, and must not start to.
  TMemFileSystem fs;
  AddProject(fs);
  auto walk = [&fs]() {
    TProjectConfig config;
    config.main_source = "Z:\\p\\App.dpr";
    config.unit_path = {"Z:\\p\\lib"};
    TUnitFinder finder(fs, config, "Z:\\p", TLookupRules::kFreePascal);
    auto helper_fs = std::make_unique<TMemFileSystem>();
    AddProject(*helper_fs);
    auto helper_finder = std::make_unique<TUnitFinder>(
        *helper_fs, config, "Z:\\p", TLookupRules::kFreePascal);
    TDialect dialect;
    dialect.free_pascal = true;
    TScanAhead ahead(std::move(helper_fs), std::move(helper_finder), TDefines(),
                     dialect);
    TWalkOptions options;
    options.ahead = &ahead;
    TScanCache cache(fs, kCache, "Z:\\p\\App.dpr", "test build");
    cache.Attach(&options);
    const TWalkResult result = WalkProject(
        finder, "Z:\\p\\App.dpr", "APP", TDefines(), dialect, nullptr, options);
    EXPECT_EQ(result.units.size(), 3u);
    // As a project opening does: the helper's include lookups are the
    // walk's, and kept with its own.
    ahead.Stop();
    if (ahead.started()) finder.AdoptLookups(ahead.finder());
    EXPECT_TRUE(cache.Save(result));
    return finder.folder_index().listings();
  };
  EXPECT_GT(walk(), 0u) << "the first walk lists its folders";
  EXPECT_EQ(walk(), 0u) << "the second finds its lookups kept";
}

TEST(ScanCache, WalksAsWithoutItWhenItCannotBeReadOrWritten) {
  {
    TMemFileSystem fs;
    AddProject(fs);
    Walk(fs, kCache);
    TNoCacheFile deleted(fs);
    const TOutcome again = Walk(deleted, kCache);
    EXPECT_EQ(again.reused, 0u);
    EXPECT_EQ(again, Walk(fs, ""));
  }
  {
    TMemFileSystem fs;
    AddProject(fs);
    fs.SetWritable(false);
    const TOutcome first = Walk(fs, kCache);
    EXPECT_FALSE(first.saved);
    EXPECT_EQ(first, Walk(fs, ""));
    EXPECT_EQ(Walk(fs, kCache).scanned, 3u);
  }
  {
    TMemFileSystem fs;
    AddProject(fs);
    const TOutcome missing_folder = Walk(fs, "Z:\\no\\such\\folder");
    EXPECT_FALSE(missing_folder.saved);
    EXPECT_EQ(missing_folder, Walk(fs, ""));
  }
}

TEST(ScanCache, ASearchReadsOnlyUnitFilesThatMayHoldTheText) {
  TMemFileSystem fs;
  AddProject(fs);
  // A walk without a search keeps no grams: the first search reads every
  // unit file, and keeps theirs.
  Walk(fs, kCache);
  TFileSystemWrapper first_counting(fs);
  const TOutcome cold = Walk(first_counting, kCache, {}, "target");
  EXPECT_EQ(cold.found,
            (std::vector<std::string>{"Z:\\p\\B.pas:2", "Z:\\p\\B.pas:2"}));
  EXPECT_EQ(first_counting.reads, 4);  // the cache file and three units
  EXPECT_EQ(first_counting.writes, 1);

  TFileSystemWrapper counting(fs);
  const TOutcome warm = Walk(counting, kCache, {}, "target");
  EXPECT_EQ(warm.reused, 3u);
  EXPECT_EQ(warm.passed_over, 2u);
  EXPECT_EQ(warm, cold);
  // The cache file and B.pas: the others and the include are only stamped.
  EXPECT_EQ(counting.reads, 2);
  EXPECT_EQ(counting.writes, 0);
  EXPECT_EQ(Walk(fs, kCache, {}, "ZZ_NOT_THERE_ZZ").passed_over, 3u);

  // Code only needs ranges the cache did not keep, for the unit files the
  // grams do not rule out: B.pas alone.
  const TOutcome code = Walk(fs, kCache, {}, "target", true);
  EXPECT_EQ(code.found, std::vector<std::string>{});
  EXPECT_EQ(code.scanned, 1u);
  EXPECT_EQ(code, Walk(fs, "", {}, "target", true));
  const TOutcome code_again = Walk(fs, kCache, {}, "target", true);
  EXPECT_EQ(code_again.reused, 3u);
  EXPECT_EQ(code_again, code);
  // Ranges kept do no harm to a plain search.
  EXPECT_EQ(Walk(fs, kCache, {}, "target").reused, 3u);

  // A unit file edited since is read again, grams or not.
  fs.AddFile("Z:\\p\\A.pas",
             "unit A; interface {$I settings} {$I optional}\n"
             "uses B; implementation const Target = 1; end.");
  const TOutcome edited = Walk(fs, kCache, {}, "target");
  EXPECT_EQ(edited.found,
            (std::vector<std::string>{"Z:\\p\\A.pas:2", "Z:\\p\\B.pas:2",
                                      "Z:\\p\\B.pas:2"}));
  EXPECT_EQ(edited, Walk(fs, "", {}, "target"));
  EXPECT_EQ(Walk(fs, kCache, {}, "target").passed_over, 1u);
}

TEST(ScanCache, KeepsNoFreshFileAndTwoProcessesWritingAtOnceLeaveAWholeFile) {
  namespace stdfs = std::filesystem;
  std::string pattern =
      (stdfs::temp_directory_path() / "tarnwick-scans-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const stdfs::path root = pattern;
  stdfs::create_directories(root / "p" / "inc");
  stdfs::create_directories(root / "cache");
  TMemFileSystem sources;
  AddProject(sources);
  for (const char* name :
       {"App.dpr", "A.pas", "B.pas", "C.pas", "inc\\settings.inc"}) {
    std::string relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::ofstream(root / "p" / relative, std::ios::binary)
        << *sources.Contents(std::string("Z:\\p\\") + name);
  }
  TDiskFileSystem disk(TPathMapper({{'Z', root.string()}}), "");
  // Files written this very moment may change again within the same tick
  // of the clock and keep their stamps: their scans are not kept.
  ASSERT_EQ(Walk(disk, kCache).scanned, 3u);
  ASSERT_EQ(Walk(disk, kCache).scanned, 3u);
  for (const auto& entry : stdfs::recursive_directory_iterator(root / "p")) {
    stdfs::last_write_time(entry.path(), stdfs::last_write_time(entry.path()) -
                                             std::chrono::minutes(1));
  }
  ASSERT_EQ(Walk(disk, kCache).scanned, 3u);
  ASSERT_EQ(Walk(disk, kCache).scanned, 0u);

  // A unit being edited is scanned anew on every run, while its old scan
  // stays in the file unwritten; once its file settles, its scan is kept.
  auto cache_bytes = [&] {
    for (const auto& entry : stdfs::directory_iterator(root / "cache")) {
      std::ifstream in(entry.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
    return std::string();
  };
  const std::string before = cache_bytes();
  std::ofstream(root / "p" / "B.pas", std::ios::binary)
      << "unit B; interface implementation { edited } end.";
  for (int run = 0; run < 2; ++run) {
    const TOutcome edited = Walk(disk, kCache);
    EXPECT_EQ(edited, Walk(disk, "")) << run;
    EXPECT_EQ(edited.units.size(), 3u) << run;
    EXPECT_EQ(edited.scanned, 1u) << run;
    EXPECT_EQ(cache_bytes(), before) << run;
  }
  stdfs::last_write_time(
      root / "p" / "B.pas",
      stdfs::last_write_time(root / "p" / "B.pas") - std::chrono::minutes(1));
  EXPECT_EQ(Walk(disk, kCache).scanned, 1u);
  EXPECT_NE(cache_bytes(), before);
  EXPECT_EQ(Walk(disk, kCache).scanned, 0u);
  std::ofstream(root / "p" / "B.pas", std::ios::binary)
      << *sources.Contents("Z:\\p\\B.pas");
  stdfs::last_write_time(
      root / "p" / "B.pas",
      stdfs::last_write_time(root / "p" / "B.pas") - std::chrono::minutes(1));
  ASSERT_EQ(Walk(disk, kCache).scanned, 1u);

  // Each child writes the cache again and again, each write another one
  // (the symbols differ), while this process reads it: every reading must
  // find a whole file, from which it takes every scan.
  std::vector<pid_t> children;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < 40; ++i) {
        const std::vector<std::string> defines =
            i % 2 ? std::vector<std::string>{"EXTRA"}
                  : std::vector<std::string>{};
        // Without the cache file, each walk writes it.
        TNoCacheFile fresh(disk);
        const TOutcome out = Walk(fresh, kCache, defines);
        ok = ok && out.saved && out.units.size() == (i % 2 ? 4u : 3u);
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (int i = 0; i < 40; ++i) {
    const TOutcome out = Walk(disk, kCache);
    EXPECT_EQ(out.reused, 3u) << i;
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Walk(disk, kCache).reused, 3u);
  EXPECT_EQ(Walk(disk, kCache, {"EXTRA"}).reused, 4u);
  // No temporary file is left behind.
  size_t files = 0;
  for (const auto& entry : stdfs::directory_iterator(root / "cache")) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("scans-"));
    ++files;
  }
  EXPECT_EQ(files, 2u);
  stdfs::remove_all(root);
}

}  // namespace
}  // namespace tarnwick
