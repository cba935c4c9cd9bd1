// StampOf: the stamp a read would give, found without a read, on disk, in
// memory and through the test wrapper; and a write that is not flushed
// still replaces the file whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"
#include "platform/testing/file_system_wrapper.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using TStamp = TFileSystem::TStamp;

class StampOfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (fs::temp_directory_path() / "tarnwick-stamp-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "Sub");
    std::ofstream(root_ / "Sub" / "Unit.pas", std::ios::binary) << "unit U;";
    fs::create_symlink("Sub/Unit.pas", root_ / "link.pas");
    fs::create_symlink("nowhere.pas", root_ / "dangling.pas");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(StampOfTest, GivesTheStampAReadWouldGive) {
  TDiskFileSystem disk(TPathMapper({{'Z', "/"}, {'D', root_.string()}}), "");
  TMemFileSystem mem;
  mem.AddFile("D:\\Sub\\Unit.pas", "unit U;");
  mem.AddFile("D:\\link.pas", "unit U;");
  mem.AddDir("D:\\Sub");
  struct Case {
    const char* label;
    const char* path;
    bool found;
    int error;  // of a failure
  };
  const Case cases[] = {
      {"a file", "D:\\Sub\\Unit.pas", true, 0},
      {"spelled in another case", "D:\\sub\\UNIT.PAS", true, 0},
      {"through a link", "D:\\link.pas", true, 0},
      {"no such file", "D:\\Sub\\none.pas", false, ENOENT},
      {"a folder", "D:\\Sub", false, EISDIR},
      {"a dangling link", "D:\\dangling.pas", false, ENOENT},
  };
  for (TFileSystem* system :
       {static_cast<TFileSystem*>(&disk), static_cast<TFileSystem*>(&mem)}) {
    const std::string where = system == &disk ? "disk, " : "memory, ";
    for (const Case& c : cases) {
      if (system == &mem && std::string(c.label) == "a dangling link") continue;
      TStamp stamp;
      errno = 0;
      const bool found = system->StampOf(c.path, &stamp);
      const int error = errno;
      EXPECT_EQ(found, c.found) << where << c.label;
      if (!c.found) {
        if (system == &disk) {
          EXPECT_EQ(error, c.error) << where << c.label;
        }
        continue;
      }
      TStamp read;
      std::string contents;
      ASSERT_EQ(system->ReadFileIfChanged(c.path, &read, &contents),
                TFileSystem::TReadResult::kRead)
          << where << c.label;
      EXPECT_EQ(stamp, read) << where << c.label;
    }
  }
  // Asking for a stamp is no read.
  EXPECT_EQ(mem.ReadCount(), 3);
  TFileSystemWrapper wrapper(mem);
  TStamp stamp;
  EXPECT_TRUE(wrapper.StampOf("D:\\Sub\\Unit.pas", &stamp));
  EXPECT_EQ(wrapper.stamps, 1);
  EXPECT_EQ(wrapper.reads, 0);
}

TEST_F(StampOfTest, ChangesWithTheFile) {
  TDiskFileSystem disk(TPathMapper({{'Z', "/"}, {'D', root_.string()}}), "");
  TStamp before, after;
  ASSERT_TRUE(disk.StampOf("D:\\Sub\\Unit.pas", &before));
  TFileSystem::TWriteOptions cache;
  cache.durable = false;
  cache.replace_link = true;
  ASSERT_EQ(
      disk.WriteFileWith("D:\\Sub\\Unit.pas", "unit Unit2;", cache).status,
      TFileSystem::TWriteStatus::kWritten);
  ASSERT_TRUE(disk.StampOf("D:\\Sub\\Unit.pas", &after));
  EXPECT_NE(before, after);
  std::string contents;
  ASSERT_TRUE(disk.ReadFile("D:\\Sub\\Unit.pas", &contents));
  EXPECT_EQ(contents, "unit Unit2;");
  // No temporary file is left beside it.
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(root_ / "Sub")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(StampOfTest, TellsAFolderThatChanged) {
  TDiskFileSystem disk(TPathMapper({{'Z', "/"}, {'D', root_.string()}}), "");
  TMemFileSystem mem;
  mem.AddFile("D:\\Sub\\Unit.pas", "unit U;");
  struct Case {
    const char* label;
    const char* path;
    int error;  // 0: a folder
  };
  const Case cases[] = {
      {"a folder", "D:\\Sub", 0},
      {"spelled in another case", "D:\\SUB", 0},
      {"a drive's root", "D:\\", 0},
      {"no such folder", "D:\\None", ENOENT},
      {"below no folder", "D:\\None\\Deeper", ENOENT},
      {"a file", "D:\\Sub\\Unit.pas", ENOTDIR},
  };
  for (TFileSystem* system :
       {static_cast<TFileSystem*>(&disk), static_cast<TFileSystem*>(&mem)}) {
    const std::string where = system == &disk ? "disk, " : "memory, ";
    for (const Case& c : cases) {
      TStamp stamp;
      errno = 0;
      const bool found = system->FolderStampOf(c.path, &stamp);
      const int error = errno;
      EXPECT_EQ(found, c.error == 0) << where << c.label;
      if (c.error != 0) {
        EXPECT_EQ(error, c.error) << where << c.label;
      }
    }
  }
  // On disk, the folder's own status; in memory, its listing.
  TStamp before, after;
  ASSERT_TRUE(disk.FolderStampOf("D:\\Sub", &before));
  struct stat st;
  ASSERT_EQ(stat((root_ / "Sub").c_str(), &st), 0);
  EXPECT_EQ(before.inode, st.st_ino);
  EXPECT_EQ(before.mtime_ns,
            int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec);
  ASSERT_TRUE(mem.FolderStampOf("D:\\Sub", &before));
  mem.AddFile("D:\\Sub\\Other.pas", "");
  ASSERT_TRUE(mem.FolderStampOf("D:\\Sub", &after));
  EXPECT_NE(before, after);
  mem.AddFile("D:\\Sub\\Other.pas", "changed");
  ASSERT_TRUE(mem.FolderStampOf("D:\\Sub", &before));
  EXPECT_EQ(before, after);
  // A file system that cannot tell says so.
  class TPlain : public TFileSystemWrapper {
   public:
    using TFileSystemWrapper::TFileSystemWrapper;
    bool FolderStampOf(std::string_view path, TStamp* stamp) override {
      return TFileSystem::FolderStampOf(path, stamp);
    }
  } plain(mem);
  errno = 0;
  EXPECT_FALSE(plain.FolderStampOf("D:\\Sub", &before));
  EXPECT_EQ(errno, ENOSYS);
}

}  // namespace
}  // namespace tarnwick
