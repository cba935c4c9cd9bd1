#include "platform/mem_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarnwick {
namespace {

// "name kind" per entry, sorted, or "not listed".
std::vector<std::string> Listed(TFileSystem& fs, std::string_view folder) {
  std::vector<TFolderEntry> entries;
  if (!fs.ListFolder(folder, &entries)) return {"not listed"};
  std::vector<std::string> lines;
  for (const TFolderEntry& e : entries) {
    lines.push_back(
        e.name + (e.kind == TFolderEntry::TKind::kFile ? " file" : " folder"));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(MemFileSystem, ListsNamesWithTheSpellingTheyWereAddedWith) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\Src\\Main.DPR", "");
  fs.AddFile("Z:\\src\\unit1.pas", "");
  fs.AddFile("Z:\\SRC\\Lib\\Deep.inc", "");
  fs.AddDir("Z:\\Src\\Empty");
  fs.AddUnreadableFile("Z:\\Src\\Locked.pas");
  fs.AddFile("Z:\\Other\\Twin.pas", "");
  fs.AddFile("Z:\\Other\\TWIN.PAS", "");  // the same name, spelled anew
  ASSERT_TRUE(fs.WriteFile("Z:\\Other\\twin.pas", "x"));  // keeps it
  struct Case {
    const char* label;
    const char* folder;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"files and folders below",
       "z:\\SRC",
       {"Empty folder", "Lib folder", "Locked.pas file", "Main.DPR file",
        "unit1.pas file"}},
      {"a folder known by its files", "Z:\\src\\lib", {"Deep.inc file"}},
      {"an added folder", "Z:\\Src\\Empty", {}},
      {"the last spelling added", "Z:\\Other", {"TWIN.PAS file"}},
      {"the root", "Z:\\", {"Other folder", "Src folder"}},
      {"no such folder", "Z:\\NoSuch", {"not listed"}},
      {"a file", "Z:\\Src\\Main.dpr", {"not listed"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Listed(fs, c.folder), c.want) << c.label;
}

}  // namespace
}  // namespace tarnwick
