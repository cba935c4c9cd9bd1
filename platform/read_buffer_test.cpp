// TReadBuffer: one buffer read into again and again gives each file's own
// bytes, never what an earlier, longer file left behind.
#include "platform/read_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/disk_file_system.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using TReadResult = TFileSystem::TReadResult;

TEST(ReadBuffer, OneBufferReadsFilesOfEverySizeInTurn) {
  std::string pattern =
      (fs::temp_directory_path() / "tarnwick-buffer-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  // Larger than any first guess a reader might make, with no two equal
  // stretches, so a stale tail would show.
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + ",";
  const std::string files[][2] = {
      {"big.pas", big},
      {"small.pas", "unit small;"},
      {"empty.pas", ""},
      {"nul.pas", std::string("a\0b", 3)},
      {"middle.pas", big.substr(1000, 70000)},
  };
  TMemFileSystem mem;
  for (const auto& [name, text] : files) {
    std::ofstream(root / name, std::ios::binary) << text;
    mem.AddFile("D:\\" + name, text);
  }
  TDiskFileSystem disk(TPathMapper({{'Z', "/"}, {'D', root.string()}}), "");
  struct TCase {
    const char* label;
    const char* name;
    TReadResult want;
    std::string text;
  };
  const TCase cases[] = {
      {"a big file first", "big.pas", TReadResult::kRead, big},
      {"a small one after it", "small.pas", TReadResult::kRead, "unit small;"},
      {"an empty one", "empty.pas", TReadResult::kRead, ""},
      {"one holding a NUL", "nul.pas", TReadResult::kRead,
       std::string("a\0b", 3)},
      {"a missing one", "none.pas", TReadResult::kFailed, ""},
      {"the big one again", "big.pas", TReadResult::kRead, big},
      {"a middle-sized one", "middle.pas", TReadResult::kRead,
       big.substr(1000, 70000)},
  };
  for (TFileSystem* system :
       {static_cast<TFileSystem*>(&disk), static_cast<TFileSystem*>(&mem)}) {
    const std::string where = system == &disk ? "disk, " : "memory, ";
    TReadBuffer buffer;
    for (const TCase& c : cases) {
      TFileSystem::TStamp stamp;
      const TReadResult got = system->ReadFileInto(std::string("D:\\") + c.name,
                                                   1 << 20, &stamp, &buffer);
      EXPECT_EQ(got, c.want) << where << c.label;
      EXPECT_EQ(buffer.text(), c.text) << where << c.label;
      EXPECT_EQ(buffer.size(), c.text.size()) << where << c.label;
      if (got == TReadResult::kRead) {
        EXPECT_EQ(stamp.size, static_cast<int64_t>(c.text.size()))
            << where << c.label;
      }
    }
  }
  fs::remove_all(root);
}

TEST(ReadBuffer, GrowingKeepsWhatWasAskedToBeKept) {
  struct TCase {
    const char* label;
    bool adopted;  // the text was handed over as a string
    size_t capacity;
    size_t keep;
    std::string want;
  };
  const TCase cases[] = {
      {"grown, all kept", false, 4096, 5, "hello"},
      {"grown, part kept", false, 4096, 2, "he"},
      {"same room, nothing kept", false, 8, 0, ""},
      {"adopted, then kept in new room", true, 4096, 5, "hello"},
      {"adopted, nothing kept", true, 16, 0, ""},
  };
  for (const TCase& c : cases) {
    TReadBuffer buffer;
    if (c.adopted) {
      buffer.Adopt("hello");
    } else {
      char* room = buffer.Reserve(8);
      std::memcpy(room, "hello", 5);
      buffer.SetSize(5);
    }
    ASSERT_EQ(buffer.text(), "hello") << c.label;
    buffer.Reserve(c.capacity, c.keep);
    EXPECT_EQ(buffer.text(), c.want) << c.label;
  }
}

TEST(ReadBuffer, AMovedFromBufferReadsAfreshIntoRoomOfItsOwn) {
  for (const bool adopted : {false, true}) {
    const std::string label = adopted ? "adopted" : "read";
    TReadBuffer first;
    if (adopted) {
      first.Adopt(std::string(100, 'a'));
    } else {
      std::memcpy(first.Reserve(100), std::string(100, 'a').data(), 100);
      first.SetSize(100);
    }
    TReadBuffer second(std::move(first));
    EXPECT_EQ(second.text(), std::string(100, 'a')) << label;
    EXPECT_EQ(first.size(), 0u) << label;
    // Its old room went with the text.
    std::memcpy(first.Reserve(10), "0123456789", 10);
    first.SetSize(10);
    EXPECT_EQ(first.text(), "0123456789") << label;
    EXPECT_EQ(second.text(), std::string(100, 'a')) << label;
  }
}

}  // namespace
}  // namespace tarnwick
