#include "platform/small_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tarnwick {
namespace {

TEST(SmallFile, ReadsOnlySmallRegularFiles) {
  char pattern[] = "/tmp/tarnwick_small_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path root = pattern;
  std::ofstream(root / "plain") << "define=A\n";
  std::ofstream(root / "big") << std::string(11, 'x');
  std::ofstream(root / "exact") << std::string(10, 'x');
  std::filesystem::create_symlink(root / "plain", root / "link");
  std::filesystem::create_directory(root / "folder");
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);

  struct Case {
    const char* label;
    const char* name;
    TSmallFileStatus status;
    std::string contents;
  };
  const Case cases[] = {
      {"a regular file", "plain", TSmallFileStatus::kRead, "define=A\n"},
      {"a link to one", "link", TSmallFileStatus::kRead, "define=A\n"},
      {"as large as the cap", "exact", TSmallFileStatus::kRead,
       std::string(10, 'x')},
      {"over the cap", "big", TSmallFileStatus::kTooLarge, ""},
      {"missing", "none", TSmallFileStatus::kMissing, ""},
      {"below a file", "plain/x", TSmallFileStatus::kMissing, ""},
      {"a folder", "folder", TSmallFileStatus::kNotRegular, ""},
      // Opening a FIFO without a writer would block without O_NONBLOCK.
      {"a FIFO", "fifo", TSmallFileStatus::kNotRegular, ""},
  };
  for (const Case& c : cases) {
    std::string contents = "junk", error;
    EXPECT_EQ(ReadSmallFile((root / c.name).string(), 10, &contents, &error),
              c.status)
        << c.label << ": " << error;
    EXPECT_EQ(contents, c.contents) << c.label;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tarnwick
