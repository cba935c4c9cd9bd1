// The readings kept between runs: each "run" is a fresh finder, sources,
// cache and index over one in-memory project, as a new process has; the
// cache lies in a real temporary folder. Every run's answers are checked
// against a run without the cache.
#include "symbols/unit_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/unit_finder.h"
#include "pascal/modes.h"
#include "platform/mem_file_system.h"
#include "symbols/finder_sources.h"
#include "symbols/queries.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram =
    "program P; uses A;\n"
    "{$i extra.inc}\n"
    "begin Count := Size; end.\n";
constexpr const char* kUnit =
    "unit A; interface\n"
    "{$i a.inc}\n"
    "{$ifdef EXTRA}\n"
    "var Count: Integer;\n"
    "{$else}\n"
    "var\n"
    "  Count: Integer;\n"
    "{$endif}\n"
    "implementation\n"
    "end.\n";
constexpr const char* kInclude = "const Size = 1;\n";

// Paths inside the in-memory project, under the Z:\p folder that the finder is rooted at.
std::string P(const std::string& file) { return "Z:\\p\\" + file; }

// What one run answered, and what its cache and file system counted.
struct TRun {
  std::string count;  // where Count and Size of the program are declared
  std::string size;
  std::string warnings;
  size_t loaded = 0;
  size_t stored = 0;
  int reads = 0;  // files whose contents were read
};

std::string Where(TSymbolIndex& index, uint32_t col) {
  const TDeclRef d = DeclarationAt(index, P("p.pas"), 3, col);
  if (!d.valid()) return "not found";
  const TSymbolPlace p = PlaceOf(index, d);
  return p.path + ":" + std::to_string(p.line) + ":" + std::to_string(p.col);
}

// One run over `files`, its cache in `folder` ("" for none).
TRun RunOnce(TMemFileSystem& files, const std::string& folder,
             bool extra = false) {
  // Everything is built anew, so only the cache folder carries over from an earlier run.
  TUnitFinder finder(files, TProjectConfig(), "Z:\\p",
                     TLookupRules::kFreePascal);
  TDefines defines;
  defines.Define("FPC");
  if (extra) defines.Define("EXTRA");
  TDialect dialect;
  SetCompilerMode("OBJFPC", &dialect, &defines);
  TFinderSources sources(finder, defines, dialect);
  TUnitCache cache(folder);
  TRun run;
  // Reads are counted as a difference, because the same in-memory file system serves every run of
  // a case.
  const int reads = files.ReadCount();
  {
    // The index lives inside this block, so it is gone before the counters below are read, and all
    // its reads and stores are counted.
    TSymbolIndex index(
        sources,
        [&](const std::string& path, int line, const std::string& text) {
          run.warnings += path + ":" + std::to_string(line) + ": " + text;
        },
        &cache);
    index.LoadFile(P("p.pas"));
    run.count = Where(index, 7);
    run.size = Where(index, 16);
  }
  run.reads = files.ReadCount() - reads;
  run.loaded = cache.loaded();
  run.stored = cache.stored();
  return run;
}

// extra.inc is left out, so the program's include lookup fails until a case adds the file.
void AddProject(TMemFileSystem& files) {
  files.AddFile(P("p.pas"), kProgram);
  files.AddFile(P("a.pas"), kUnit);
  files.AddFile(P("a.inc"), kInclude);
}

class UnitCacheTest : public testing::Test {
 public:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so `pattern` then holds the path of the folder it
    // created.
    char pattern[] = "/tmp/tarnwick-unit-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The user's cache folder is made at start; its symbols folder is
    // made by the first write.
    fs::create_directories(root_ + "/cache");
    folder_ = root_ + "/cache/symbols";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Every file of the cache, each changed by `change`.
  void ChangeEach(const std::function<void(std::string*)>& change) {
    // Reads each file whole in binary, lets `change` rewrite the bytes, and writes them back
    // truncated under the same name.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      std::string bytes;
      {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
      }
      change(&bytes);
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
    }
  }

  // Names only, used to count the records and to swap them.
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::string root_;
  std::string folder_;
};

// Compares only the answers; the counters are checked separately, since a cached run reads less.
void ExpectSame(const TRun& got, const TRun& fresh, const char* label) {
  EXPECT_EQ(got.count, fresh.count) << label;
  EXPECT_EQ(got.size, fresh.size) << label;
  EXPECT_EQ(got.warnings, fresh.warnings) << label;
}

TEST_F(UnitCacheTest, AReadingIsTakenWhileEverythingItReadHolds) {
  struct Case {
    const char* label;
    std::function<void(TMemFileSystem&, UnitCacheTest&)> change;
    bool extra;  // the second run defines EXTRA
    // A changed file is read once to see that it changed (the stamp check
    // has only a read to go by), and again by the unit's reading.
    int reads;
    size_t loaded;
    size_t stored;
  } cases[] = {
      {"nothing changed", [](TMemFileSystem&, UnitCacheTest&) {}, false, 0, 2,
       0},
      {"the program edited: only it is read",
       [](TMemFileSystem& f, UnitCacheTest&) {
         // The stamp check reads the program once and its fresh reading reads it again, giving 2
         // reads; the unit still loads and only the program is stored.
         f.AddFile(P("p.pas"), std::string(kProgram) + "{ edited }\n");
       },
       false, 2, 1, 1},
      {"the unit edited: it and its include are read",
       [](TMemFileSystem& f, UnitCacheTest&) {
         // After two lines are prepended, a.pas is read twice and a.inc once by the unit's fresh
         // reading, giving 3 reads; the program still loads.
         f.AddFile(P("a.pas"), std::string("\n\n") + kUnit);
       },
       false, 3, 1, 1},
      {"the include edited",
       [](TMemFileSystem& f, UnitCacheTest&) {
         f.AddFile(P("a.inc"), std::string("\n") + kInclude);
       },
       false, 3, 1, 1},
      {"the same text written again",
       [](TMemFileSystem& f, UnitCacheTest&) {
         // Writing the same text again is expected to count as an edit, with the same 3 reads and
         // 1 store as a real change.
         f.AddFile(P("a.inc"), kInclude);
       },
       false, 3, 1, 1},
      {"a missing include made",
       [](TMemFileSystem& f, UnitCacheTest&) {
         // The program's include lookup now finds a file it did not find before, so the program is
         // read afresh while the unit still loads.
         f.AddFile(P("extra.inc"), "var Count: Integer;\n");
       },
       false, 2, 1, 1},
      {"other defines", [](TMemFileSystem&, UnitCacheTest&) {}, true, 3, 0, 2},
      {"the cache deleted",
       [](TMemFileSystem&, UnitCacheTest& t) { fs::remove_all(t.folder_); },
       false, 3, 0, 2},
      {"each cache file emptied",
       [](TMemFileSystem&, UnitCacheTest& t) {
         // An empty record must be refused, and both readings made and stored again.
         t.ChangeEach([](std::string* b) { b->clear(); });
       },
       false, 3, 0, 2},
      {"each cache file cut short",
       [](TMemFileSystem&, UnitCacheTest& t) {
         // Each record is cut to half its length.
         t.ChangeEach([](std::string* b) { b->resize(b->size() / 2); });
       },
       false, 3, 0, 2},
      {"a byte of each cache file changed",
       [](TMemFileSystem&, UnitCacheTest& t) {
         // Flips two bits of a byte near the end of each record.
         t.ChangeEach([](std::string* b) { (*b)[b->size() - 3] ^= 0x11; });
       },
       false, 3, 0, 2},
      {"each cache file another program's",
       [](TMemFileSystem&, UnitCacheTest& t) {
         // Replaces each record with the same number of foreign bytes.
         t.ChangeEach([](std::string* b) {
           *b = "\x7F"
                "ELF" +
                std::string(b->size(), '\x01');
         });
       },
       false, 3, 0, 2},
      {"each cache file a record of the other unit",
       [](TMemFileSystem&, UnitCacheTest& t) {
         // Exactly two records exist after the first run: the program's and the unit's.
         std::vector<std::string> names = t.CacheFiles();
         ASSERT_EQ(names.size(), 2u);
         const std::string a = t.folder_ + "/" + names[0];
         const std::string b = t.folder_ + "/" + names[1];
         // The swap goes through a name outside the cache folder. Afterwards each file holds the
         // other unit's record, which is refused because its kept key differs from the key asked
         // for.
         fs::rename(a, t.root_ + "/swap");
         fs::rename(b, a);
         fs::rename(t.root_ + "/swap", b);
       },
       false, 3, 0, 2},
  };
  // Each case starts from a fresh project and an emptied cache folder, so no case feeds another.
  for (const Case& c : cases) {
    TMemFileSystem files;
    AddProject(files);
    fs::remove_all(folder_);
    const TRun first = RunOnce(files, folder_);
    ExpectSame(first, RunOnce(files, ""), c.label);
    // The first run keeps both the program and unit A.
    EXPECT_EQ(first.stored, 2u) << c.label;
    c.change(files, *this);
    // The uncached run with the same defines is the reference for the cached run.
    const TRun fresh = RunOnce(files, "", c.extra);
    const TRun second = RunOnce(files, folder_, c.extra);
    ExpectSame(second, fresh, c.label);
    EXPECT_EQ(second.reads, c.reads) << c.label;
    EXPECT_EQ(second.loaded, c.loaded) << c.label;
    EXPECT_EQ(second.stored, c.stored) << c.label;
    // What the second run kept serves the next.
    const TRun third = RunOnce(files, folder_, c.extra);
    ExpectSame(third, fresh, c.label);
    // Zero reads means every kept reading held, and no stamp check needed to read a file.
    EXPECT_EQ(third.reads, 0) << c.label;
    EXPECT_EQ(third.loaded, 2u) << c.label;
  }
}

TEST_F(UnitCacheTest, AnEditIsSeenInTheAnswers) {
  TMemFileSystem files;
  AddProject(files);
  const TRun first = RunOnce(files, folder_);
  EXPECT_EQ(first.count, "Z:\\p\\a.pas:7:3");
  EXPECT_EQ(first.size, "Z:\\p\\a.inc:1:7");
  files.AddFile(P("a.pas"), std::string("\n\n") + kUnit);
  files.AddFile(P("a.inc"), std::string("\n") + kInclude);
  const TRun second = RunOnce(files, folder_);
  // Both declarations moved down: Count by two lines to 9, Size by one line to 2.
  EXPECT_EQ(second.count, "Z:\\p\\a.pas:9:3");
  EXPECT_EQ(second.size, "Z:\\p\\a.inc:2:7");
  EXPECT_EQ(RunOnce(files, folder_, true).count, "Z:\\p\\a.pas:6:5");
  EXPECT_EQ(RunOnce(files, folder_).count, "Z:\\p\\a.pas:9:3");
}

// Whether a kept whole reading spells a name, asked as a new run would.
TEST_F(UnitCacheTest, AWholeReadingTellsWhetherItSpellsAName) {
  TMemFileSystem files;
  AddProject(files);
  RunOnce(files, folder_);
  // Builds a new finder, sources and cache on each call, so only what is on disk can answer.
  auto spells = [&](const std::string& file, const char* name) {
    TUnitFinder finder(files, TProjectConfig(), "Z:\\p",
                       TLookupRules::kFreePascal);
    TDefines defines;
    defines.Define("FPC");
    TDialect dialect;
    SetCompilerMode("OBJFPC", &dialect, &defines);
    TFinderSources sources(finder, defines, dialect);
    TUnitCache cache(folder_);
    return cache.Spells(sources, P(file), name);
  };
  struct Case {
    const char* label;
    const char* file;
    const char* name;
    int spells;
  } cases[] = {
      {"a name the program uses", "p.pas", "SIZE", 1},
      {"a unit it uses", "p.pas", "A", 1},
      {"a name it never spells", "p.pas", "NOWHERE", 0},
      {"a name of the unit it uses, not its own", "p.pas", "INTEGER", 0},
      {"a unit kept only up to its implementation", "a.pas", "COUNT", -1},
      {"a file never read", "b.pas", "COUNT", -1},
  };
  // INTEGER is spelled only in the unit. The unit's record stops at its implementation, so asking
  // it gives -1, as does asking about a file with no record.
  for (const Case& c : cases)
    EXPECT_EQ(spells(c.file, c.name), c.spells) << c.label;
  // An edited file's kept reading no longer holds: it cannot tell.
  files.AddFile(P("p.pas"), std::string("\n") + kProgram);
  EXPECT_EQ(spells("p.pas", "SIZE"), -1);
  EXPECT_EQ(spells("p.pas", "NOWHERE"), -1);
}

TEST_F(UnitCacheTest, ACacheThatCannotBeWrittenCostsNoAnswer) {
  // A plain file stands where a folder must be, so nothing under root_/file can be created.
  std::ofstream(root_ + "/file") << "not a folder";
  for (const std::string& folder :
       {root_ + "/file/symbols", root_ + "/missing/deeper/symbols"}) {
    TMemFileSystem files;
    AddProject(files);
    const TRun fresh = RunOnce(files, "");
    // Two runs each, so the second run also finds nothing to load.
    for (int i = 0; i < 2; ++i) {
      const TRun run = RunOnce(files, folder);
      ExpectSame(run, fresh, folder.c_str());
      EXPECT_EQ(run.loaded, 0u) << folder;
      EXPECT_EQ(run.stored, 0u) << folder;
    }
  }
}

TEST_F(UnitCacheTest, TwoProcessesAtOnceLeaveWholeFiles) {
  TMemFileSystem files;
  AddProject(files);
  const TRun fresh = RunOnce(files, "");
  std::vector<pid_t> children;
  // Four children each run 20 times against the same folder, racing to read and write the same two
  // records.
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int round = 0; round < 20 && ok; ++round) {
        const TRun run = RunOnce(files, folder_);
        ok = run.count == fresh.count && run.size == fresh.size &&
             run.warnings == fresh.warnings;
      }
      // _exit ends the child without running exit handlers or static destructors of the copied
      // test process.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child's exit status of 0 means every one of its answers matched the uncached run.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Only the records, no temporary file left, and each one whole.
  EXPECT_EQ(CacheFiles().size(), 2u);
  // A run after the race loads both records, so neither was left half written.
  const TRun after = RunOnce(files, folder_);
  ExpectSame(after, fresh, "after");
  EXPECT_EQ(after.loaded, 2u);
}

}  // namespace
}  // namespace tarnwick
