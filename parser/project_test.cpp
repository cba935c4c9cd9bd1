/*
 * Tests TProjectInfo over an in-memory file system, with the parser's shared state initialised for
 * each test so the cache methods have a ProjectUnits list to update. Cases cover name derivation,
 * the search path, and loading and saving the cache, failures included.
 */
#include "parser/project.h"

#include <gtest/gtest.h>

#include "parser/state.h"
#include "platform/errors.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override { InitializeParserUnit(); }
  void TearDown() override { FinalizeParserUnit(); }

  // scoped_ takes fs_'s address, so fs_ is declared first and is built before it.
  TMemFileSystem fs_{"Z:\\cwd"};
  TScopedFileSystem scoped_{&fs_};
};

TEST_F(ProjectTest, DerivesNamesFromTheProjectFile) {
  struct Case {
    const char* label;
    std::string file;
    std::string base, dir, options, cache;
    bool has_project;
  };
  // In the no-directory and empty cases the option and cache names start with "\"; only HasProject
  // being false keeps them unused. Only "\" and ":" separate, so "/" stays in the base name, which
  // is cut at its first dot to give a/b.
  const Case cases[] = {
      {"usual", "C:\\Work\\App.dpr", "App", "C:\\Work", "C:\\Work\\App.DOF",
       "C:\\Work\\App.USC", true},
      {"drive root", "C:\\App.dpr", "App", "C:", "C:\\App.DOF", "C:\\App.USC",
       true},
      {"first dot", "C:\\W\\My.App.dpr", "My", "C:\\W", "C:\\W\\My.DOF",
       "C:\\W\\My.USC", true},
      {"drive without backslash", "C:App.dpr", "App", "C:", "C:\\App.DOF",
       "C:\\App.USC", true},
      {"no dot", "C:\\Work\\App", "", "C:\\Work", "C:\\Work\\.DOF",
       "C:\\Work\\.USC", false},
      {"no directory", "App.dpr", "App", "", "\\App.DOF", "\\App.USC", false},
      {"empty", "", "", "", "\\.DOF", "\\.USC", false},
      {"forward slash is not a separator here", "Z:\\a/b.c/App.dpr", "a/b",
       "Z:", "Z:\\a/b.DOF", "Z:\\a/b.USC", true},
  };
  for (const auto& c : cases) {
    TProjectInfo project = TProjectInfo::Open(c.file);
    EXPECT_EQ(project.BaseName, c.base) << c.label;
    EXPECT_EQ(project.ProjectDir, c.dir) << c.label;
    EXPECT_EQ(project.OptionsFile(), c.options) << c.label;
    EXPECT_EQ(project.CacheFile(), c.cache) << c.label;
    EXPECT_EQ(project.HasProject(), c.has_project) << c.label;
  }
}

TEST_F(ProjectTest, SearchPathIsTheProjectFolderThenTheOptionsValue) {
  struct Case {
    const char* label;
    const char* options;  // null: no options file
    std::string want;
  };
  const Case cases[] = {
      {"value", "[Directories]\r\nSearchPath=..\\lib;C:\\x\r\n",
       "C:\\Work;..\\lib;C:\\x"},
      {"no key", "[Directories]\r\nOutputDir=out\r\n", "C:\\Work;"},
      {"no file", nullptr, "C:\\Work;"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh file system, so one case's options file is not seen by the next.
    TMemFileSystem fs;
    TScopedFileSystem scoped(&fs);
    if (c.options) fs.AddFile("C:\\Work\\App.DOF", c.options);
    EXPECT_EQ(TProjectInfo::Open("C:\\Work\\App.dpr").ProjectSearchPath, c.want)
        << c.label;
  }
}

// With no folder HasProject is false, and the call returns before asking whether the cache exists,
// so nothing is read.
TEST_F(ProjectTest, NoProjectReadsNothing) {
  TProjectInfo project = TProjectInfo::Open("App");
  TStringList list;
  EXPECT_FALSE(project.LoadCachedUnits(list));
  EXPECT_EQ(fs_.ReadCount(), 0);
}

TEST_F(ProjectTest, LoadsTheCacheWhenPresent) {
  TProjectInfo project = TProjectInfo::Open("C:\\Work\\App.dpr");
  TStringList list(true, TDuplicates::kAccept);
  list.Add("KEEP");
  EXPECT_FALSE(project.LoadCachedUnits(list));
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"KEEP"}));

  // Stored as APP.usc yet found as App.USC, since the memory file system matches names ignoring
  // case; "\n\r" ends two lines and so gives the empty item, which sorts first.
  fs_.AddFile("C:\\Work\\APP.usc", "ZETA\r\nalpha\n\rMID\rBETA");
  ASSERT_TRUE(project.LoadCachedUnits(list));
  EXPECT_EQ(list.ToVector(),
            (std::vector<std::string>{"", "alpha", "BETA", "MID", "ZETA"}));
  EXPECT_EQ(ProjectUnits->ToVector(), list.ToVector());
}

TEST_F(ProjectTest, UnreadableCacheFailsAndKeepsTheList) {
  // The file exists but can't be read, so LoadCachedUnits gets past its existence check and
  // throws.
  fs_.AddUnreadableFile("C:\\Work\\App.USC");
  TProjectInfo project = TProjectInfo::Open("C:\\Work\\App.dpr");
  TStringList list;
  list.Add("KEEP");
  try {
    project.LoadCachedUnits(list);
    ADD_FAILURE() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file C:\\Work\\App.USC");
  }
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"KEEP"}));
}

TEST_F(ProjectTest, SavesTheCacheThenSharesTheList) {
  fs_.AddDir("C:\\Work");
  TProjectInfo project = TProjectInfo::Open("C:\\Work\\App.dpr");
  TStringList list;
  list.Add("A");
  list.Add("B");
  project.SaveUnits(list);
  ASSERT_NE(fs_.Contents("C:\\Work\\App.USC"), nullptr);
  EXPECT_EQ(*fs_.Contents("C:\\Work\\App.USC"), "A\r\nB\r\n");
  EXPECT_EQ(ProjectUnits->ToVector(), list.ToVector());

  // Writes now fail, so SaveUnits throws before updating ProjectUnits; the cleared list staying
  // empty shows the copy is made only after a good write.
  fs_.SetWritable(false);
  ProjectUnits->Clear();
  try {
    project.SaveUnits(list);
    ADD_FAILURE() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file C:\\Work\\App.USC");
  }
  EXPECT_EQ(ProjectUnits->Count(), 0);
}

}  // namespace
}  // namespace tarnwick
