// ReadFileUpTo and ReadFileInto: a file above the limit is refused with
// EFBIG before it is read, on disk and in memory alike; one at the limit
// is read whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"
#include "platform/read_buffer.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using TReadResult = TFileSystem::TReadResult;

TEST(ReadLimit, AFileAboveTheLimitIsRefusedUnread) {
  std::string pattern =
      (fs::temp_directory_path() / "tarnwick-read-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  std::ofstream(root / "ten.txt", std::ios::binary) << "0123456789";
  TDiskFileSystem disk(TPathMapper({{'Z', "/"}, {'D', root.string()}}), "");
  TMemFileSystem mem;
  mem.AddFile("D:\\ten.txt", "0123456789");
  struct TCase {
    const char* label;
    int64_t limit;
    TReadResult want;
    std::string contents;
    int error;
  };
  const TCase cases[] = {
      {"above the size", 11, TReadResult::kRead, "0123456789", 0},
      {"at the size", 10, TReadResult::kRead, "0123456789", 0},
      {"below the size", 9, TReadResult::kFailed, "", EFBIG},
      {"nothing allowed", 0, TReadResult::kFailed, "", EFBIG},
  };
  for (TFileSystem* system :
       {static_cast<TFileSystem*>(&disk), static_cast<TFileSystem*>(&mem)}) {
    const std::string where = system == &disk ? "disk, " : "memory, ";
    for (const TCase& c : cases) {
      TFileSystem::TStamp stamp;
      std::string contents = "old";
      errno = 0;
      const TReadResult got =
          system->ReadFileUpTo("D:\\ten.txt", c.limit, &stamp, &contents);
      const int error = errno;
      EXPECT_EQ(got, c.want) << where << c.label;
      EXPECT_EQ(contents, c.contents) << where << c.label;
      EXPECT_EQ(c.error != 0 ? error : 0, c.error) << where << c.label;

      // The same into a buffer that held a longer text before.
      TReadBuffer buffer;
      std::memcpy(buffer.Reserve(64), std::string(64, 'x').data(), 64);
      buffer.SetSize(64);
      stamp = TFileSystem::TStamp();
      errno = 0;
      const TReadResult into =
          system->ReadFileInto("D:\\ten.txt", c.limit, &stamp, &buffer);
      const int into_error = errno;
      EXPECT_EQ(into, c.want) << where << "into, " << c.label;
      EXPECT_EQ(buffer.text(), c.contents) << where << "into, " << c.label;
      EXPECT_EQ(c.error != 0 ? into_error : 0, c.error)
          << where << "into, " << c.label;
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace tarnwick
