#include "project/paths.h"

#include <gtest/gtest.h>

#include "platform/path_mapper.h"

namespace tarnwick {
namespace {

// Every path against every base gives what tidying the path against the
// base split into its parts gives: the form the rest of the program
// compares paths in.
TEST(AbsolutePath, AgreesWithTheTidiedParts) {
  const char* bases[] = {
      "C:\\Work\\App",
      "c:/work/app/",
      "Z:\\",
      "Z:",
      "\\rooted\\dir",
      "relative\\dir",
      "",
      "C:\\a\\..\\..",
      "D:\\x. \\y..",
      "C:\\Work\\.\\App\\\\sub\\",
      "C:\\Work\\App.v2",
      "C:\\Work\\App\\",
  };
  struct Case {
    const char* label;
    const char* path;
  };
  const Case cases[] = {
      {"a name", "unit1.pas"},
      {"a sub folder", "src\\unit1.pas"},
      {"forward slashes", "src/sub/unit1.pas"},
      {"up one", "..\\lib\\x.pas"},
      {"up past the root", "..\\..\\..\\..\\..\\x.pas"},
      {"dots", ".\\a\\.\\b"},
      {"trailing dots and blanks", "name. \\x.."},
      {"only dots", "...\\x"},
      {"empty", ""},
      {"doubled separators", "a\\\\b//c"},
      {"rooted", "\\top\\x.pas"},
      {"rooted by a slash", "/top/x.pas"},
      {"a drive", "D:\\other\\x.pas"},
      {"a drive, lower case", "d:other\\x.pas"},
      {"the base's drive, relative", "C:sub\\x.pas"},
      {"a drive alone", "E:"},
      {"a colon later", "a:b\\c"},
      {"a digit and a colon", "1:x"},
      {"a blank inside", "my unit.pas"},
      {"a leading blank", " x.pas"},
      {"a trailing separator", "src\\"},
      {"a colon in a later part", "sub\\a:b"},
      {"a dot inside", "sub.d/x.pas"},
  };
  for (const char* base : bases) {
    const TWinPath base_path = NormalizeWinPath(base, TWinPath{});
    for (const Case& c : cases) {
      EXPECT_EQ(AbsolutePath(c.path, base),
                NormalizeWinPath(c.path, base_path).ToString())
          << c.label << " against \"" << base << "\"";
    }
  }
}

TEST(FolderOf, CutsAtTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* label;
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"a file in a folder", "C:\\Work\\App.dpr", "C:\\Work"},
      {"a file at a drive's root", "C:\\App.dpr", "C:\\"},
      {"forward slashes", "src/sub/x.pas", "src/sub"},
      {"both kinds, the last wins", "a\\b/c\\d.inc", "a\\b/c"},
      {"a trailing separator", "src\\", "src"},
      {"a separator first", "\\x.pas", ""},
      {"no separator", "x.pas", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.label;
    EXPECT_EQ(FolderPartOf(c.path), c.folder) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
