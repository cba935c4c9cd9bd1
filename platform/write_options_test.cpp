// What TDiskFileSystem::WriteFileWith does beyond a plain write: replacing
// a symbolic link rather than writing through it, refusing to split hard
// links, refusing a file changed since it was read, and the errno of a
// failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/disk_file_system.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using TStatus = TFileSystem::TWriteStatus;

class WriteOptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (fs::temp_directory_path() / "tarnwick-write-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    disk_ = std::make_unique<TDiskFileSystem>(
        TPathMapper({{'Z', "/"}, {'D', root_.string()}}), "");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every name in the folder, temporary files included.
  size_t Count() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
  }

  fs::path root_;
  std::unique_ptr<TDiskFileSystem> disk_;
};

TEST_F(WriteOptionsTest, OwnFilesReplaceALinkAndNeverWriteThroughIt) {
  struct Case {
    const char* label;
    bool target_exists;
  };
  for (const Case& c :
       {Case{"link to a file", true}, Case{"dangling link", false}}) {
    fs::remove(root_ / "target.txt");
    fs::remove(root_ / "App.USC");
    if (c.target_exists) Write("target.txt", "precious");
    fs::create_symlink("target.txt", root_ / "App.USC");
    TFileSystem::TWriteOptions options;
    options.replace_link = true;
    EXPECT_EQ(disk_->WriteFileWith("D:\\App.USC", "list", options).status,
              TStatus::kWritten)
        << c.label;
    EXPECT_FALSE(fs::is_symlink(root_ / "App.USC")) << c.label;
    EXPECT_EQ(Read("App.USC"), "list") << c.label;
    EXPECT_EQ(fs::exists(root_ / "target.txt"), c.target_exists) << c.label;
    if (c.target_exists) {
      EXPECT_EQ(Read("target.txt"), "precious") << c.label;
    }
  }
}

TEST_F(WriteOptionsTest, HardLinksAreSplitOnlyWhenAllowed) {
  Write("unit.pas", "old");
  fs::create_hard_link(root_ / "unit.pas", root_ / "other.pas");
  TFileSystem::TWriteOptions options;
  options.break_hard_links = false;
  EXPECT_EQ(disk_->WriteFileWith("D:\\unit.pas", "new", options).status,
            TStatus::kHardLinked);
  EXPECT_EQ(Read("unit.pas"), "old");
  EXPECT_EQ(Count(), 2u);
  options.break_hard_links = true;
  EXPECT_EQ(disk_->WriteFileWith("D:\\unit.pas", "new", options).status,
            TStatus::kWritten);
  EXPECT_EQ(Read("unit.pas"), "new");
  EXPECT_EQ(Read("other.pas"), "old");
}

TEST_F(WriteOptionsTest, AFileChangedSinceItWasReadIsLeftAsItIs) {
  Write("unit.pas", "old");
  TFileSystem::TStamp stamp;
  std::string contents;
  ASSERT_EQ(disk_->ReadFileIfChanged("D:\\unit.pas", &stamp, &contents),
            TFileSystem::TReadResult::kRead);
  Write("unit.pas", "theirs");  // another program's edit
  TFileSystem::TWriteOptions options;
  options.expect = &stamp;
  EXPECT_EQ(disk_->WriteFileWith("D:\\unit.pas", "mine", options).status,
            TStatus::kChanged);
  EXPECT_EQ(Read("unit.pas"), "theirs");
  EXPECT_EQ(Count(), 1u);  // no temporary file left

  ASSERT_EQ(disk_->ReadFileIfChanged("D:\\unit.pas", &stamp, &contents),
            TFileSystem::TReadResult::kRead);
  EXPECT_EQ(disk_->WriteFileWith("D:\\unit.pas", "mine", options).status,
            TStatus::kWritten);
  EXPECT_EQ(Read("unit.pas"), "mine");
}

TEST_F(WriteOptionsTest, PreparedWritesTakeTheirPlaceOnlyWhenCommitted) {
  Write("a.pas", "old a");
  Write("b.pas", "old b");
  TFileSystem::TStamp stamp_b;
  std::string contents;
  ASSERT_EQ(disk_->ReadFileIfChanged("D:\\b.pas", &stamp_b, &contents),
            TFileSystem::TReadResult::kRead);
  TFileSystem::TWriteOptions expect_b;
  expect_b.expect = &stamp_b;
  std::vector<TFileSystem::TPreparedWrite> prepared(3);
  EXPECT_EQ(disk_->PrepareWrite("D:\\a.pas", "new a", {}, &prepared[0]).status,
            TStatus::kWritten);
  EXPECT_EQ(
      disk_->PrepareWrite("D:\\b.pas", "new b", expect_b, &prepared[1]).status,
      TStatus::kWritten);
  EXPECT_EQ(disk_->PrepareWrite("D:\\c.pas", "new c", {}, &prepared[2]).status,
            TStatus::kWritten);
  // Nothing is in place yet; the new versions wait beside the files.
  EXPECT_EQ(Read("a.pas"), "old a");
  EXPECT_FALSE(fs::exists(root_ / "c.pas"));
  EXPECT_EQ(Count(), 5u);
  Write("b.pas", "theirs");  // another program's edit meanwhile

  std::vector<TFileSystem::TWriteResult> results =
      disk_->CommitWrites(prepared);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].status, TStatus::kWritten);
  EXPECT_EQ(results[1].status, TStatus::kChanged);
  EXPECT_EQ(results[2].status, TStatus::kWritten);
  EXPECT_EQ(Read("a.pas"), "new a");
  EXPECT_EQ(Read("b.pas"), "theirs");
  EXPECT_EQ(Read("c.pas"), "new c");
  EXPECT_EQ(Count(), 3u);  // no temporary file left
}

TEST_F(WriteOptionsTest, DiscardedWritesLeaveTheFilesAndNoTemporaryFiles) {
  Write("a.pas", "old a");
  std::vector<TFileSystem::TPreparedWrite> prepared(2);
  EXPECT_EQ(disk_->PrepareWrite("D:\\a.pas", "new a", {}, &prepared[0]).status,
            TStatus::kWritten);
  EXPECT_EQ(disk_->PrepareWrite("D:\\b.pas", "new b", {}, &prepared[1]).status,
            TStatus::kWritten);
  EXPECT_EQ(Count(), 3u);
  disk_->DiscardWrites(prepared);
  EXPECT_EQ(Read("a.pas"), "old a");
  EXPECT_FALSE(fs::exists(root_ / "b.pas"));
  EXPECT_EQ(Count(), 1u);
}

TEST_F(WriteOptionsTest, FailuresGiveTheSystemsReason) {
  fs::create_directory(root_ / "Folder");
  struct Case {
    const char* label;
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"missing folder", "D:\\nosuch\\x.txt", ENOENT},
      {"a folder", "D:\\Folder", EISDIR},
  };
  for (const Case& c : cases) {
    TFileSystem::TWriteResult result = disk_->WriteFileWith(c.path, "x", {});
    EXPECT_EQ(result.status, TStatus::kFailed) << c.label;
    EXPECT_EQ(result.error, c.error) << c.label;
    errno = 0;
    EXPECT_FALSE(disk_->WriteFile(c.path, "x")) << c.label;
    EXPECT_EQ(errno, c.error) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
