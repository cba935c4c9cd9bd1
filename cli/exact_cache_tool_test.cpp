// Exact mode's scan cache through the real binary: a second run over
// unchanged files prints exactly what the first printed, warnings
// included; a changed file is read again; --no-cache reads every file; a
// cache that cannot be written changes nothing but the time.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTarget = " --target fpc-linux-x86_64 -n ";

class ExactCacheToolTest : public TToolTest {
 protected:
  void SetUp() override {
    TToolTest::SetUp();
    // A cache of this test's own.
    cache_ = root_ / "cache";
    fs::create_directories(cache_);
  }

  // A project with warnings (an include that is missing, a condition that
  // cannot be evaluated), a unit behind {$IFDEF}, a compiled unit, a
  // missing one, and code, comments and strings that hold the same word.
  void MakeProject() {
    Write("p/App.dpr",
          "program App;\n"
          "uses\n"
          "  {$IFDEF DEBUG} Log, {$ENDIF}\n"
          "  Shared in '..\\common\\Shared.pas', Helper, SysUtils, Gone;\n"
          "begin\n  Widget; { Widget in a comment }\nend.\n");
    Write("p/App.dof", "[Directories]\nSearchPath=..\\rtl\n");
    Write("p/log.pas", "unit Log;\ninterface\nimplementation\nend.\n");
    Write("common/Shared.pas",
          "unit Shared;\ninterface\n{$I settings}\n{$I nowhere}\n"
          "uses Helper;\nimplementation\n"
          "{$IF declared(Widget)} uses Log; {$ENDIF}\n"
          "const W = 'Widget';\nend.\n");
    Write("common/settings.inc", "{$DEFINE SHARED_SETTINGS} // Widget\n");
    Write("p/Helper.pas",
          "unit Helper;\ninterface\nimplementation\n"
          "procedure Widget; begin end;\nend.\n");
    Write("rtl/sysutils.ppu", "");
    Backdate();
  }

  // Files written this moment are not kept (their stamps may not tell
  // the next change): the tests' files are a minute old.
  void Backdate() {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (!entry.is_regular_file()) continue;
      fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) -
                                            std::chrono::minutes(1));
    }
  }

  std::string Project() const {
    return "'" + (root_ / "p/App.dpr").string() + "'";
  }
  TRun RunCached(const std::string& args) {
    return Run(args, "/dev/null", "XDG_CACHE_HOME='" + cache_.string() + "' ");
  }
  // `args` (a command and its words) with --no-cache after the command.
  static std::string NoCache(std::string args) {
    return args.insert(args.find(' '), " --no-cache");
  }
  size_t CacheFiles() const {
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(cache_ / "tarnwick"))
      files += entry.path().filename().string().starts_with("scans-");
    return files;
  }

  fs::path cache_;
};

TEST_F(ExactCacheToolTest, ASecondRunPrintsWhatTheFirstPrinted) {
  MakeProject();
  const std::string t = kTarget;
  const std::string cases[] = {
      "units --exact" + t + Project(),
      "units --exact --missing" + t + Project(),
      "units --exact --compiled" + t + Project(),
      "units --exact --paths" + t + Project(),
      "units --exact --graph" + t + Project(),
      "units --exact --define DEBUG" + t + Project(),
      "find --exact" + t + Project() + " widget",
      "find --exact --code" + t + Project() + " widget",
      "find --exact --word --match-case" + t + Project() + " Widget",
      "find --exact" + t + Project() + " ZZ_NOT_THERE_ZZ",
      "replace --exact --dry-run" + t + Project() + " widget gadget",
  };
  for (const std::string& args : cases) {
    const TRun first = RunCached(args);
    EXPECT_NE(first.err, "") << args;  // the warnings
    const TRun second = RunCached(args);
    EXPECT_EQ(second.code, first.code) << args;
    EXPECT_EQ(second.out, first.out) << args;
    EXPECT_EQ(second.err, first.err) << args;
    // And what a run without the cache prints.
    const TRun plain = RunCached(NoCache(args));
    EXPECT_EQ(plain.code, first.code) << args;
    EXPECT_EQ(plain.out, first.out) << args;
    EXPECT_EQ(plain.err, first.err) << args;
  }
  // One cache file for each reading: with DEBUG, and without.
  EXPECT_EQ(CacheFiles(), 2u);
}

TEST_F(ExactCacheToolTest, TrustsAStampAndReadsAChangedFile) {
  MakeProject();
  const std::string units = "units --exact" + std::string(kTarget) + Project();
  ASSERT_EQ(RunCached(units).out, "APP\nHELPER\nSHARED\n");
  // The same size and modification time: the cache takes it as unchanged,
  // which shows that the second run did not read it; --no-cache reads it.
  const fs::path helper = root_ / "p/Helper.pas";
  const auto mtime = fs::last_write_time(helper);
  std::string text = ReadAll(helper);
  const std::string changed = "unit Helper;\ninterface\nuses Log;  ";
  text.replace(0, changed.size(), changed);
  Write("p/Helper.pas", text);
  fs::last_write_time(helper, mtime);
  EXPECT_EQ(RunCached(units).out, "APP\nHELPER\nSHARED\n");
  EXPECT_EQ(RunCached(NoCache(units)).out, "APP\nHELPER\nLOG\nSHARED\n");
  // A new modification time: read again.
  fs::last_write_time(helper, mtime + std::chrono::seconds(1));
  EXPECT_EQ(RunCached(units).out, "APP\nHELPER\nLOG\nSHARED\n");
  // An include changed: the unit that includes it is read again.
  Write("common/settings.inc", "uses Log;\n");
  Backdate();
  const TRun after = RunCached(units);
  EXPECT_EQ(after.out, "APP\nHELPER\nLOG\nSHARED\n");
  // The include appears where none was found: its warning goes.
  EXPECT_NE(after.err.find("nowhere"), std::string::npos);
  Write("common/nowhere.inc", "");
  Backdate();
  EXPECT_EQ(RunCached(units).err.find("nowhere"), std::string::npos);
}

TEST_F(ExactCacheToolTest, ACacheThatCannotBeUsedChangesNothingButTheTime) {
  MakeProject();
  const std::string units =
      "units --exact --missing" + std::string(kTarget) + Project();
  const TRun first = RunCached(units);
  ASSERT_EQ(first.out, "GONE\n");
  struct Case {
    const char* label;
    std::string prefix;  // the environment of the run
  };
  fs::create_directories(root_ / "readonly" / "tarnwick");
  Write("a-file", "");
  const Case cases[] = {
      {"the cache deleted",
       "XDG_CACHE_HOME='" + (root_ / "new").string() + "' "},
      {"a cache folder that is a file",
       "XDG_CACHE_HOME='" + (root_ / "a-file").string() + "' "},
      {"a cache folder that cannot be written",
       "XDG_CACHE_HOME='" + (root_ / "readonly").string() + "' "},
      {"no cache folder at all", "env -u XDG_CACHE_HOME -u HOME "},
  };
  fs::permissions(root_ / "readonly" / "tarnwick",
                  fs::perms::owner_read | fs::perms::owner_exec);
  for (const Case& c : cases) {
    const TRun run = Run(units, "/dev/null", c.prefix);
    EXPECT_EQ(run.code, 0) << c.label;
    EXPECT_EQ(run.out, first.out) << c.label;
    EXPECT_EQ(run.err, first.err) << c.label;
  }
  // A damaged cache file is read over, and written anew.
  for (const auto& entry : fs::directory_iterator(cache_ / "tarnwick")) {
    if (!entry.path().filename().string().starts_with("scans-")) continue;
    std::string bytes = ReadAll(entry.path());
    bytes.resize(bytes.size() / 2);
    std::ofstream(entry.path(), std::ios::binary) << bytes;
  }
  const TRun damaged = RunCached(units);
  EXPECT_EQ(damaged.out, first.out);
  EXPECT_EQ(damaged.err, first.err);
  EXPECT_EQ(RunCached(units).out, first.out);
}

}  // namespace
}  // namespace tarnwick
