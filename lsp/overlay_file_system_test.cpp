#include "lsp/overlay_file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "lsp/documents.h"
#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

// What the overlay serves, step by step over a real folder holding
// Main.pas, Other.pas and Twin.pas, TWIN.PAS ("disk", "TWIN").
TEST(OverlayFileSystem, ServesOpenTextsOverTheDisk) {
  enum TAction { kPut, kRemove, kRead, kExists };
  struct Step {
    const char* label;
    TAction action;
    std::string path;
    std::string text;  // put: the text; read: what must come back
    bool ok;           // read/exists: the answer
  };
  const Step steps[] = {
      {"a closed file comes from the disk", kRead, "Z:\\p\\Main.pas", "disk",
       true},
      {"open it", kPut, "Z:\\p\\Main.pas", "open 1", true},
      {"its text wins", kRead, "Z:\\p\\Main.pas", "open 1", true},
      {"any letter case finds it", kRead, "Z:\\P\\MAIN.PAS", "open 1", true},
      {"a path with dots finds it", kRead, "Z:\\p\\x\\..\\Main.pas", "open 1",
       true},
      {"trailing dots and blanks go", kRead, "Z:\\p\\Main.pas. .", "open 1",
       true},
      {"a path that ends in ..", kRead, "Z:\\p\\Main.pas\\x\\..", "open 1",
       true},
      {"open one of two names that differ in case", kPut, "Z:\\p\\Twin.pas",
       "open twin", true},
      {"its own name finds it", kRead, "Z:\\p\\Twin.pas", "open twin", true},
      {"the other name is the other file", kRead, "Z:\\p\\TWIN.PAS", "TWIN",
       true},
      {"others still come from the disk", kRead, "Z:\\p\\Other.pas", "disk",
       true},
      {"an unsaved new file", kPut, "Z:\\p\\New.pas", "new", true},
      {"exists for a probe", kExists, "Z:\\p\\new.pas", "", true},
      {"and reads", kRead, "Z:\\p\\NEW.pas", "new", true},
      {"close it", kRemove, "Z:\\p\\New.pas", "", true},
      {"gone again", kExists, "Z:\\p\\New.pas", "", false},
      {"a missing file stays missing", kRead, "Z:\\p\\None.pas", "", false},
      {"close the first", kRemove, "Z:\\p\\Main.pas", "", true},
      {"the disk again", kRead, "Z:\\p\\Main.pas", "disk", true},
  };
  char pattern[] = "/tmp/tarnwick_overlay_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  std::filesystem::create_directories(root / "p");
  std::ofstream(root / "p" / "Main.pas") << "disk";
  std::ofstream(root / "p" / "Other.pas") << "disk";
  std::ofstream(root / "p" / "Twin.pas") << "disk";
  std::ofstream(root / "p" / "TWIN.PAS") << "TWIN";
  std::unique_ptr<TDiskFileSystem> disk = TDiskFileSystem::FromEnvironment();
  TOverlayFileSystem fs(*disk);
  // "Z:\p\..." names the folder inside the temporary one.
  const std::string base = disk->FromHostPath(root.string());
  for (Step s : steps) {
    s.path = base + s.path.substr(2);
    switch (s.action) {
      case kPut:
        fs.Put(s.path, s.text);
        break;
      case kRemove:
        fs.Remove(s.path);
        break;
      case kRead: {
        std::string got = "junk";
        EXPECT_EQ(fs.ReadFile(s.path, &got), s.ok) << s.label;
        EXPECT_EQ(got, s.text) << s.label;
        break;
      }
      case kExists:
        EXPECT_EQ(fs.NewProbe()->IsFile(s.path), s.ok) << s.label;
        break;
    }
  }
  std::filesystem::remove_all(root);
}

TEST(OverlayFileSystem, AnEditChangesTheStamp) {
  TMemFileSystem disk;
  disk.AddFile("Z:\\p\\Main.pas", "disk");
  TOverlayFileSystem fs(disk);
  using R = TFileSystem::TReadResult;
  TFileSystem::TStamp stamp;
  std::string text;
  ASSERT_EQ(fs.ReadFileIfChanged("Z:\\p\\Main.pas", &stamp, &text), R::kRead);
  const TFileSystem::TStamp on_disk = stamp;

  fs.Put("Z:\\p\\Main.pas", "disk");  // the same bytes, but a new version
  EXPECT_EQ(fs.ReadFileIfChanged("Z:\\p\\Main.pas", &stamp, &text), R::kRead);
  EXPECT_NE(stamp, on_disk);
  const TFileSystem::TStamp first = stamp;
  EXPECT_EQ(fs.ReadFileIfChanged("Z:\\p\\Main.pas", &stamp, &text),
            R::kUnchanged);

  fs.Put("Z:\\p\\Main.pas", "disk");
  EXPECT_EQ(fs.ReadFileIfChanged("Z:\\p\\Main.pas", &stamp, &text), R::kRead);
  EXPECT_NE(stamp, first);

  // An open text over the limit is refused as a file would be.
  fs.Put("Z:\\p\\Main.pas", "0123456789");
  TFileSystem::TStamp fresh;
  errno = 0;
  EXPECT_EQ(fs.ReadFileUpTo("Z:\\p\\Main.pas", 9, &fresh, &text), R::kFailed);
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(fs.ReadFileUpTo("Z:\\p\\Main.pas", 10, &fresh, &text), R::kRead);
  EXPECT_EQ(text, "0123456789");

  fs.Remove("Z:\\p\\Main.pas");
  EXPECT_EQ(fs.ReadFileIfChanged("Z:\\p\\Main.pas", &stamp, &text), R::kRead);
  EXPECT_EQ(stamp, on_disk);
}

TEST(OverlayFileSystem, ListsUnsavedDocumentsWithTheFolder) {
  TMemFileSystem disk;
  disk.AddFile("Z:\\p\\Main.pas", "disk");
  TOverlayFileSystem fs(disk);
  fs.Put("Z:\\p\\MAIN.PAS", "open");  // on disk already
  fs.Put("Z:\\p\\New.lpi", "new");
  fs.Put("Z:\\p\\sub\\Deeper.pas", "elsewhere");
  fs.Put("Z:\\q\\Only.dpr", "a folder only the editor has");
  auto names = [&](std::string_view folder) {
    std::vector<TFolderEntry> entries;
    std::vector<std::string> found;
    if (!fs.ListFolder(folder, &entries)) return std::vector<std::string>{"-"};
    for (const TFolderEntry& e : entries) found.push_back(e.name);
    std::sort(found.begin(), found.end());
    return found;
  };
  EXPECT_EQ(names("Z:\\p"), (std::vector<std::string>{"Main.pas", "New.lpi"}));
  EXPECT_EQ(names("Z:\\Q\\"), (std::vector<std::string>{"Only.dpr"}));
  EXPECT_EQ(names("Z:\\none"), (std::vector<std::string>{"-"}));
}

TEST(OverlayFileSystem, WritesGoToTheDisk) {
  TMemFileSystem disk;
  disk.AddDir("Z:\\p");
  TOverlayFileSystem fs(disk);
  ASSERT_TRUE(fs.WriteFile("Z:\\p\\Out.txt", "x"));
  ASSERT_NE(disk.Contents("Z:\\p\\Out.txt"), nullptr);
  EXPECT_EQ(*disk.Contents("Z:\\p\\Out.txt"), "x");
}

TEST(DocumentStore, AppliesChangesInOrder) {
  using C = TTextChange;
  struct Case {
    const char* label;
    std::string text;
    std::vector<TTextChange> changes;
    TPositionEncoding encoding;
    std::string want;
  };
  const auto k16 = TPositionEncoding::kUtf16;
  const Case cases[] = {
      {"insert",
       "uses A;",
       {C{TLspRange{{0, 6}, {0, 6}}, ", B"}},
       k16,
       "uses A, B;"},
      {"replace across lines",
       "a\nbb\nc",
       {C{TLspRange{{0, 1}, {2, 0}}, "-"}},
       k16,
       "a-c"},
      {"whole text", "old", {C{std::nullopt, "new"}}, k16, "new"},
      {"each change sees the one before",
       "ab",
       {C{TLspRange{{0, 0}, {0, 0}}, "x\n"}, C{TLspRange{{1, 1}, {1, 2}}, "Z"}},
       k16,
       "x\naZ"},
      {"after an astral character, UTF-16",
       "\xf0\x9f\x98\x80=",
       {C{TLspRange{{0, 2}, {0, 3}}, ":="}},
       k16,
       "\xf0\x9f\x98\x80:="},
      {"after an astral character, UTF-8",
       "\xf0\x9f\x98\x80=",
       {C{TLspRange{{0, 4}, {0, 5}}, ":="}},
       TPositionEncoding::kUtf8,
       "\xf0\x9f\x98\x80:="},
  };
  for (const Case& c : cases) {
    TMemFileSystem disk;
    TOverlayFileSystem fs(disk);
    TDocumentStore documents(fs);
    std::string error;
    ASSERT_TRUE(documents.Open("file:///p/a.pas", 1, c.text, &error));
    ASSERT_TRUE(
        documents.Change("file:///p/a.pas", 2, c.changes, c.encoding, &error))
        << c.label << ": " << error;
    EXPECT_EQ(documents.Find("file:///p/a.pas")->text, c.want) << c.label;
    std::string served;
    ASSERT_TRUE(fs.ReadFile("Z:\\p\\a.pas", &served)) << c.label;
    EXPECT_EQ(served, c.want) << c.label;
  }
}

TEST(DocumentStore, RefusesWhatItCannotApply) {
  TMemFileSystem disk;
  TOverlayFileSystem fs(disk);
  TDocumentStore documents(fs);
  std::string error;
  EXPECT_FALSE(documents.Open("untitled:1", 1, "x", &error));
  EXPECT_EQ(error, "not a file URI: untitled:1");
  ASSERT_TRUE(documents.Open("file:///a.pas", 1, "abc", &error));
  const std::vector<TTextChange> backwards = {{std::nullopt, "whole"},
                                              {TLspRange{{0, 3}, {0, 1}}, "x"}};
  EXPECT_FALSE(documents.Change("file:///a.pas", 2, backwards,
                                TPositionEncoding::kUtf16, &error));
  EXPECT_EQ(error,
            "a change whose range ends before it starts, in file:///a.pas");
  EXPECT_EQ(documents.Find("file:///a.pas")->text, "abc");
  EXPECT_EQ(documents.Find("file:///a.pas")->version, 1);
  EXPECT_FALSE(documents.Change("file:///b.pas", 2, {},
                                TPositionEncoding::kUtf16, &error));
}

}  // namespace
}  // namespace tarnwick
