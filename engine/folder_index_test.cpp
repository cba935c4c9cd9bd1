/*
 * Tests TFolderIndex against a tree built on a temporary C: drive: single-name and multi-part
 * lookups with links of every kind, folder queries, search-path lookups over two folders, and how
 * many single-name questions reach the file system. Each table case is run on a fresh index and on
 * one shared across cases, so a link kind or table kept from an earlier case must not change a
 * later answer.
 */
#include "engine/folder_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/file_system_wrapper.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// "a/b.pas" a file, "a/sub/" a folder, "a/x->target" a symbolic link, all
// below `root`.
void MakeTree(const fs::path& root,
              std::initializer_list<std::string_view> layout) {
  for (std::string_view item : layout) {
    // "x->target" makes a link named x whose target is taken as written, so a relative target
    // resolves from the link's own folder.
    if (size_t arrow = item.find("->"); arrow != std::string_view::npos) {
      fs::path link = root / item.substr(0, arrow);
      fs::create_directories(link.parent_path());
      fs::create_symlink(std::string(item.substr(arrow + 2)), link);
    } else if (item.ends_with('/')) {
      fs::create_directories(root / item);
    } else {
      fs::path file = root / item;
      fs::create_directories(file.parent_path());
      // Each file holds its own layout string, so no file is empty.
      std::ofstream(file) << item;
    }
  }
}

// Counts what is asked of the file system about single names: how often
// the index follows a link.
class TCountingFileSystem : public TFileSystemWrapper {
 public:
  using TFileSystemWrapper::TFileSystemWrapper;

  // Wraps the wrapped file system's probe so that every IsFile call adds to the same counter that
  // FolderExists feeds.
  std::unique_ptr<TFileProbe> NewProbe() override {
    class TProbe : public TFileProbe {
     public:
      TProbe(std::unique_ptr<TFileProbe> probe, int* count)
          : probe_(std::move(probe)), count_(count) {}
      bool IsFile(std::string_view path) override {
        ++*count_;
        return probe_->IsFile(path);
      }
      std::string CurrentDir() const override { return probe_->CurrentDir(); }

     private:
      std::unique_ptr<TFileProbe> probe_;
      int* count_;
    };
    return std::make_unique<TProbe>(TFileSystemWrapper::NewProbe(),
                                    &name_checks);
  }
  // KindOf asks FolderExists only after IsFile says no, so a link to a folder costs two checks and
  // a link to a file one.
  bool FolderExists(std::string_view path) override {
    ++name_checks;
    return TFileSystemWrapper::FolderExists(path);
  }

  int name_checks = 0;
};

class FolderIndexTest : public testing::Test {
 protected:
  void SetUp() override {
    // lib1 holds links to a file, to a folder, dangling and to themselves, plus a folder REAL2.PAS
    // that sorts before the file real2.pas in byte order; lib2 holds plain files under the same
    // names, so a search path that rejects lib1's entry must go on to lib2.
    MakeTree(
        drive_.C(),
        {"lib1/real.pas", "lib1/tofile.pas->real.pas", "lib1/todir.pas->sub",
         "lib1/sub/x.inc", "lib1/dangling.pas->nowhere",
         "lib1/loop.pas->loop.pas", "lib1/Mixed.PAS->real.pas",
         "lib1/REAL2.PAS/", "lib1/real2.pas", "lib2/dangling.pas",
         "lib2/todir.pas", "lib2/loop.pas", "lib2/real2.pas", "lib2/other.inc",
         "lib2/X.ppu->../lib1/real.pas", "lib2/noext", "lib2/a.b.pas",
         "lib2/unit.päs"});
  }

  TTempDriveC drive_;
};

struct TFindCase {
  const char* label;
  const char* base;
  const char* name;
  bool case_blind;
  const char* want;
};

TEST_F(FolderIndexTest, FindFileFollowsLinksWhereLookupsLand) {
  const TFindCase cases[] = {
      {"a file", "C:\\lib1", "real.pas", false, "C:\\lib1\\real.pas"},
      {"a link to a file", "C:\\lib1", "tofile.pas", false,
       "C:\\lib1\\tofile.pas"},
      {"a link to a folder is no file", "C:\\lib1", "todir.pas", false, ""},
      {"a dangling link", "C:\\lib1", "dangling.pas", false, ""},
      {"a link to itself", "C:\\lib1", "loop.pas", false, ""},
      {"a link in another case, exactly", "C:\\lib1", "TOFILE.PAS", false, ""},
      {"a link to a file, ignoring case", "C:\\lib1", "MIXED.pas", true,
       "C:\\lib1\\Mixed.PAS"},
      {"a dangling link, ignoring case", "C:\\lib1", "DANGLING.PAS", true, ""},
      {"through a link to a folder", "C:\\lib1", "todir.pas\\x.inc", false,
       "C:\\lib1\\todir.pas\\x.inc"},
      {"through a link to a file", "C:\\lib1", "tofile.pas\\x.inc", false, ""},
      {"through a dangling link", "C:\\lib1", "dangling.pas\\x.inc", false, ""},
  };
  // One index for all, so that a link followed once is asked again, and
  // a fresh one for each.
  TFolderIndex shared(FileSystem());
  // The shared index is asked twice per case: the second call reads the link kind kept from the
  // first, and must agree.
  for (const TFindCase& c : cases) {
    TFolderIndex fresh(FileSystem());
    EXPECT_EQ(fresh.FindFile(c.base, c.name, c.case_blind), c.want) << c.label;
    EXPECT_EQ(shared.FindFile(c.base, c.name, c.case_blind), c.want) << c.label;
    EXPECT_EQ(shared.FindFile(c.base, c.name, c.case_blind), c.want)
        << c.label << " (again)";
  }
}

TEST_F(FolderIndexTest, FolderQueriesFollowLinks) {
  TFolderIndex index(FileSystem());
  // "REAL2.PAS" comes first because upper-case letters sort before lower-case in byte order; the
  // link todir.pas counts once it is followed to a folder.
  EXPECT_EQ(index.Subfolders("C:\\lib1"),
            (std::vector<std::string>{"REAL2.PAS", "sub", "todir.pas"}));
  EXPECT_TRUE(index.HoldsExactly("C:\\lib1", "tofile.pas"));
  EXPECT_FALSE(index.HoldsExactly("C:\\lib1", "dangling.pas"));
  EXPECT_FALSE(index.HoldsExactly("C:\\lib1", "todir.pas"));
}

TEST_F(FolderIndexTest, SearchPathsFindTheFirstFolderThatHoldsAFile) {
  struct Case {
    const char* label;
    std::vector<std::string> names;
    bool case_blind;
    const char* want;
  };
  // Worked case: "Real2.pas" folds to REAL2.PAS, whose first match in lib1's byte order is the
  // folder, so the listed lookup gives no file and the folders from lib1 on are asked one by one,
  // which lands on lib2's real2.pas.
  const Case cases[] = {
      {"a link to a file in the first folder",
       {"tofile.pas"},
       false,
       "C:\\lib1\\tofile.pas"},
      {"the first folder's dangling link, a later folder's file",
       {"dangling.pas"},
       false,
       "C:\\lib2\\dangling.pas"},
      {"the same ignoring case",
       {"DANGLING.PAS"},
       true,
       "C:\\lib2\\dangling.pas"},
      {"a link to a folder, then a file",
       {"todir.pas"},
       false,
       "C:\\lib2\\todir.pas"},
      {"a link to a folder, then a file, ignoring case",
       {"TODIR.PAS"},
       true,
       "C:\\lib2\\todir.pas"},
      {"a looping link, then a file",
       {"loop.pas"},
       false,
       "C:\\lib2\\loop.pas"},
      {"past a dangling link to the next name in the same folder",
       {"dangling.pas", "real.pas"},
       false,
       "C:\\lib1\\real.pas"},
      {"a link to a file ignoring case",
       {"mixed.pas"},
       true,
       "C:\\lib1\\Mixed.PAS"},
      {"a folder first in byte order wins over the file ignoring case",
       {"Real2.pas"},
       true,
       "C:\\lib2\\real2.pas"},
      {"exactly, the file beside that folder",
       {"real2.pas"},
       false,
       "C:\\lib1\\real2.pas"},
      {"an extension in another case, exactly", {"REAL.PAS"}, false, ""},
      {"an extension in another case, ignoring it",
       {"REAL.PAS"},
       true,
       "C:\\lib1\\real.pas"},
      {"an extension asked for the first time",
       {"other.inc"},
       false,
       "C:\\lib2\\other.inc"},
      {"a link with another extension ignoring case",
       {"x.PPU"},
       true,
       "C:\\lib2\\X.ppu"},
      {"of two names, only the second anywhere",
       {"other.pas", "other.inc"},
       false,
       "C:\\lib2\\other.inc"},
      {"no extension", {"noext"}, false, "C:\\lib2\\noext"},
      {"two dots", {"a.b.pas"}, false, "C:\\lib2\\a.b.pas"},
      {"only the last dot counts", {"a.B.PAS"}, true, "C:\\lib2\\a.b.pas"},
      {"an extension beyond ASCII, ignoring case",
       {"UNIT.PÄS"},
       true,
       "C:\\lib2\\unit.päs"},
      {"an extension beyond ASCII, exactly",
       {"unit.päs"},
       false,
       "C:\\lib2\\unit.päs"},
      {"nowhere", {"none.pas", "none.pp"}, false, ""},
  };
  TFolderIndex shared(FileSystem());
  // The path is added before the loop, so every case searches tables built by earlier cases.
  const size_t shared_path = shared.AddSearchPath({"C:\\lib1", "C:\\lib2"});
  for (const Case& c : cases) {
    TFolderIndex fresh(FileSystem());
    // The same folder list as the shared index's, but in a new index, so tables and link kinds
    // start empty.
    const size_t path = fresh.AddSearchPath({"C:\\lib1", "C:\\lib2"});
    EXPECT_EQ(fresh.FindInSearchPath(path, c.names, c.case_blind), c.want)
        << c.label;
    EXPECT_EQ(shared.FindInSearchPath(shared_path, c.names, c.case_blind),
              c.want)
        << c.label;
  }
}

TEST_F(FolderIndexTest, FollowsOnlyTheLinksThatLookupsLandOn) {
  for (int i = 0; i < 50; ++i) {
    // Fifty links in one folder, each to its own file; a table with the .ppu extension takes them
    // all in without following any.
    MakeTree(drive_.C(), {"many/target" + std::to_string(i) + ".ppu",
                          "many/unit" + std::to_string(i) + ".ppu->target" +
                              std::to_string(i) + ".ppu"});
  }
  TCountingFileSystem counting(FileSystem());
  TFolderIndex index(counting);
  const size_t path = index.AddSearchPath({"C:\\many"});
  EXPECT_EQ(index.FindInSearchPath(path, {"unit7.ppu"}, false),
            "C:\\many\\unit7.ppu");
  // FindFile reaches the same folder entry that the search path listed, since folders are kept by
  // upper-cased path.
  EXPECT_EQ(index.FindFile("C:\\many", "unit8.ppu", false),
            "C:\\many\\unit8.ppu");
  EXPECT_EQ(index.FindFile("C:\\many", "unit8.ppu", false),
            "C:\\many\\unit8.ppu");
  // The search path and FindFile share one listing of C:\many.
  EXPECT_EQ(counting.listings, 1);
  // Only unit7 and unit8 are followed, one IsFile each since both name files; the repeated unit8
  // lookup reads its kept kind, so the count stays at 2 rather than 3.
  EXPECT_EQ(counting.name_checks, 2);
}

}  // namespace
}  // namespace tarnwick
