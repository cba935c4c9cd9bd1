/*
 * Checks FindUnitFile on a memory file system whose current directory is Z:\cwd. It covers
 * extensions before directories, listed order, the current directory last, and how the unit-list
 * splitting rules reshape the path.
 */
#include "parser/resolve.h"

#include <gtest/gtest.h>

#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

TEST(FindUnitFile, TriesDirectoriesInOrderAndTheCurrentDirectoryLast) {
  TMemFileSystem fs("Z:\\cwd");
  TScopedFileSystem scoped(&fs);
  fs.AddFile("Z:\\proj\\APP.PAS", "");
  fs.AddFile("Z:\\proj\\APP.DPR", "");
  fs.AddFile("Z:\\proj\\ONLYDPR.DPR", "");
  fs.AddFile("Z:\\lib\\TWICE.PAS", "");
  fs.AddFile("Z:\\proj\\TWICE.DPR", "");
  fs.AddFile("Z:\\cwd\\HERE.PAS", "");
  fs.AddFile("Z:\\cwd\\TWICE.PAS", "");
  fs.AddFile("Z:\\proj\\sub\\UNIT2.PAS", "");
  fs.AddFile("Z:\\ROOTED.PAS", "");
  fs.AddFile("Z:\\my dir\\SPACED.PAS", "");
  fs.AddFile("Z:\\lib\\.PAS", "");
  // A directory named like a unit file must not count as a hit, since the probe asks IsFile.
  fs.AddDir("Z:\\proj\\FOLDER.PAS");

  struct Case {
    const char* label;
    std::string path;
    std::string name;
    std::string want;
  };
  // "Z:\proj;;" holds an empty item, giving the candidate \ROOTED.PAS on the current drive. "Z:\my
  // dir" loses its blank and becomes Z:\mydir, so SPACED is not found. With an empty name the
  // candidate is Z:\lib\.PAS, which is an existing file.
  const Case cases[] = {
      {"PAS before DPR in one directory", "Z:\\proj;", "APP",
       "Z:\\proj\\APP.PAS"},
      {"DPR when there is no PAS", "Z:\\proj;", "ONLYDPR",
       "Z:\\proj\\ONLYDPR.DPR"},
      {"all extensions in a directory before the next", "Z:\\proj;Z:\\lib",
       "TWICE", "Z:\\proj\\TWICE.DPR"},
      {"first directory wins", "Z:\\lib;Z:\\proj", "TWICE",
       "Z:\\lib\\TWICE.PAS"},
      {"current directory last", "Z:\\proj;", "HERE", "Z:\\cwd\\HERE.PAS"},
      {"listed current directory keeps its place", "z:\\CWD;Z:\\lib", "TWICE",
       "z:\\CWD\\TWICE.PAS"},
      {"last directory without a separator", "Z:\\proj;Z:\\lib", "TWICE",
       "Z:\\proj\\TWICE.DPR"},
      {"relative name reaches a subdirectory", "Z:\\proj", "SUB\\UNIT2",
       "Z:\\proj\\SUB\\UNIT2.PAS"},
      {"empty directory is the current drive's root", "Z:\\proj;;", "ROOTED",
       "\\ROOTED.PAS"},
      {"blank removed from a directory name", "Z:\\my dir", "SPACED", ""},
      {"empty name", "Z:\\lib", "", "Z:\\lib\\.PAS"},
      {"a directory is not a file", "Z:\\proj", "FOLDER", ""},
      {"nowhere", "Z:\\proj;Z:\\lib", "NOSUCH", ""},
      {"brace comment in the path dropped", "{Z:\\lib;}Z:\\proj", "TWICE",
       "Z:\\proj\\TWICE.DPR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindUnitFile(c.path, c.name, UnitExtensions()), c.want)
        << c.label;
  }
}

// The current directory is read on every call, not cached with the split path, so moving it
// between two calls with the same search path changes the answer.
TEST(FindUnitFile, SeesTheCurrentDirectoryOfTheMoment) {
  TMemFileSystem fs("Z:\\a");
  TScopedFileSystem scoped(&fs);
  fs.AddFile("Z:\\b\\U.PAS", "");
  EXPECT_EQ(FindUnitFile("Z:\\p;", "U", UnitExtensions()), "");
  fs.SetCurrentDir("Z:\\b");
  EXPECT_EQ(FindUnitFile("Z:\\p;", "U", UnitExtensions()), "Z:\\b\\U.PAS");
}

}  // namespace
}  // namespace tarnwick
