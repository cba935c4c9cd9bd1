// What the parts of the folder cache share: a cached folder's record, the
// result of a walk, the inotify mask and the stat-time helpers. Only the
// cache's own files include it: dir_cache.cpp (lookups and walks),
// dir_check.cpp (listings and stat checks), dir_watch.cpp (inotify events
// and forgetting).
#ifndef TARNWICK_PLATFORM_DIR_CACHE_INTERNAL_H_
#define TARNWICK_PLATFORM_DIR_CACHE_INTERNAL_H_

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dir_cache.h"
#include "platform/dir_name_index.h"

namespace tarnwick {
namespace dir_cache_internal {

constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ATTRIB | IN_ONLYDIR;
constexpr uint32_t kSelfEvents =
    IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// A folder whose times are this close to the moment it was listed may change
// again without its times changing, so its stat data proves nothing and it
// is listed again. Times in whole seconds may be that coarse (FAT keeps 2
// seconds); finer ones come from the kernel's coarse clock, which lags by
// at most a tick of a few milliseconds.
constexpr timespec kRacyWholeSeconds = {2, 0};
constexpr timespec kRacyFine = {0, 50'000'000};

inline bool MayBeDir(unsigned char type) {
  return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

inline unsigned char TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISLNK(mode)) return DT_LNK;
  if (S_ISFIFO(mode)) return DT_FIFO;
  if (S_ISSOCK(mode)) return DT_SOCK;
  if (S_ISCHR(mode)) return DT_CHR;
  if (S_ISBLK(mode)) return DT_BLK;
  return DT_UNKNOWN;
}

inline bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

inline bool NotBefore(const timespec& t, const timespec& limit) {
  return t.tv_sec > limit.tv_sec ||
         (t.tv_sec == limit.tv_sec && t.tv_nsec >= limit.tv_nsec);
}

}  // namespace dir_cache_internal

struct TDirCache::TDir {
  struct TRecord {
    uint32_t offset;
    uint32_t size;
    uint32_t folded_offset;  // in folded_names; kSameFolded: the name itself
    unsigned char type;
  };
  static constexpr uint32_t kSameFolded = UINT32_MAX;

  std::string host;
  int wd = -1;
  bool loaded = false;
  // False when the folder exists but cannot be read: names are then looked
  // up one by one, spelled as given.
  bool listable = false;

  // Stat data when last listed, for folders without a watch.
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  bool racy = false;
  uint64_t checked = 0;  // generation of the last check
  bool watch_tried = false;

  // The names back to back, in byte order, and those upper-cased names that
  // differ from the name. The upper-cased names and their index are made
  // on the first lookup that does not match a name exactly
  // (TDirCache::Index): a folder that is only listed, or only asked for
  // names spelled as on disk, never needs them.
  bool indexed = false;
  std::string names;
  std::string folded_names;
  std::vector<TRecord> records;
  // The entries' inode numbers, in the order of `records`.
  std::vector<ino_t> inos;
  // Upper-cased name -> the first entry in byte order with that name.
  TNameIndex folded;

  std::string_view Name(uint32_t index) const {
    return {names.data() + records[index].offset, records[index].size};
  }
  std::string_view Folded(uint32_t index) const {
    const TRecord& record = records[index];
    if (record.folded_offset == kSameFolded) return Name(index);
    return {folded_names.data() + record.folded_offset, record.size};
  }

  void Clear() {
    indexed = false;
    names.clear();
    folded_names.clear();
    records.clear();
    inos.clear();
    folded.Clear();
  }
};

struct TDirCache::TWalkResult {
  TWalk walk;
  bool cacheable = true;

  void Note(TDir* dir) {
    if (dir->wd < 0) walk.unwatched.push_back(dir);
    // Without a listing a missing name is only known by asking each time.
    if (!dir->listable) cacheable = false;
  }
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_DIR_CACHE_INTERNAL_H_
