// The folder cache when inotify's queue overflows: the events that say
// what changed are lost, so the cache must forget what it knew, and the
// lookups that follow must see the folder as it is now.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dir_cache.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

long MaxQueuedEvents() {
  std::ifstream in("/proc/sys/fs/inotify/max_queued_events");
  long value = 0;
  in >> value;
  return value;
}

TEST(DirCacheOverflow, AnOverflowedQueueDropsTheCacheAndLookupsStayRight) {
  long queue = MaxQueuedEvents();
  if (queue <= 0 || queue > 1000000) GTEST_SKIP() << "no inotify queue limit";
  std::string pattern =
      (fs::temp_directory_path() / "tarnwick-overflow-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  fs::create_directory(root / "Lib");
  std::ofstream(root / "Lib/Old.pas") << "x";

  SetDirWatchAllowed(true);
  SetDirChecksBeforeWatching(0);  // watch from the start
  {
    TDirCache cache;
    const std::vector<std::string> parts = {"LIB"};
    cache.Sync();
    TDirCache::TDir* dir = cache.FindDir("D:\\LIB", root.string(), parts);
    ASSERT_NE(dir, nullptr);
    EXPECT_TRUE(cache.IsFile(dir, "OLD.PAS"));
    EXPECT_FALSE(cache.IsFile(dir, "NEW.PAS"));
    uint64_t reads = cache.ListingReads();

    // More events than the queue holds: each file made and removed gives
    // two. The changes that matter come last, after the overflow.
    const std::string churn = (root / "Lib/churn").string();
    for (long i = 0; i < queue / 2 + 64; ++i) {
      int fd = open(churn.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      close(fd);
      unlink(churn.c_str());
    }
    fs::remove(root / "Lib/Old.pas");
    std::ofstream(root / "Lib/new.pas") << "y";

    cache.Sync();
    dir = cache.FindDir("D:\\LIB", root.string(), parts);
    ASSERT_NE(dir, nullptr);
    EXPECT_FALSE(cache.IsFile(dir, "OLD.PAS"));
    EXPECT_TRUE(cache.IsFile(dir, "NEW.PAS"));
    std::optional<TDirCache::TEntry> entry = cache.Lookup(dir, "NEW.PAS");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "new.pas");
    EXPECT_GT(cache.ListingReads(), reads);
  }
  SetDirChecksBeforeWatching(4096);
  fs::remove_all(root);
}

}  // namespace
}  // namespace tarnwick
