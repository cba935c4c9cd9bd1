// The folder cache's listings and stat checks: reading a folder, telling
// whether a folder listed before still holds, and opening one.
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dir_cache.h"
#include "platform/dir_cache_internal.h"
#include "platform/upcase.h"

namespace tarnwick {

using namespace dir_cache_internal;

TDirCache::TLoad TDirCache::Load(TDir* dir) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  dir->Clear();
  dir->loaded = true;
  dir->listable = false;
  int fd = open(dir->host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    struct stat st;
    if (error != ENOENT && error != ENOTDIR &&
        stat(dir->host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return TLoad::kUnlistable;
    }
    return TLoad::kGone;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return TLoad::kUnlistable;
  }
  // The names go back to back into one buffer and are sorted as small
  // records: a system folder holds thousands of names, and sorting
  // strings moves each of them many times. Most records are told apart
  // by their first eight bytes, kept as a number.
  struct TFoundEntry {
    uint64_t prefix;
    uint32_t offset;
    uint32_t size;
    unsigned char type;
    ino_t ino;
  };
  std::string all;
  std::vector<TFoundEntry> found;
  // Read straight from the kernel: a directory stream would cost a
  // buffer and three more system calls for each of hundreds of folders.
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = getdents64(fd, buffer, sizeof buffer);
    if (got < 0) {
      close(fd);
      return TLoad::kUnlistable;
    }
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
      at += entry->d_reclen;
      std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      uint64_t prefix = 0;
      for (size_t i = 0; i < 8; ++i) {
        prefix = prefix << 8 |
                 (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
      }
      found.push_back({prefix, static_cast<uint32_t>(all.size()),
                       static_cast<uint32_t>(name.size()), entry->d_type,
                       static_cast<ino_t>(entry->d_ino)});
      all += name;
    }
  }
  close(fd);
  ++listing_reads_;

  const std::string_view names(all);
  // A name shorter than eight bytes is padded with zeros, which no name
  // holds: it still comes before the longer names it starts.
  std::sort(found.begin(), found.end(),
            [names](const TFoundEntry& a, const TFoundEntry& b) {
              if (a.prefix != b.prefix) return a.prefix < b.prefix;
              return names.substr(a.offset, a.size) <
                     names.substr(b.offset, b.size);
            });
  dir->names.reserve(all.size());
  dir->records.reserve(found.size());
  dir->inos.reserve(found.size());
  for (const TFoundEntry& entry : found) {
    dir->records.push_back({static_cast<uint32_t>(dir->names.size()),
                            entry.size, TDir::kSameFolded, entry.type});
    dir->inos.push_back(entry.ino);
    dir->names += names.substr(entry.offset, entry.size);
  }

  dir->listable = true;
  dir->dev = st.st_dev;
  dir->ino = st.st_ino;
  dir->mtime = st.st_mtim;
  dir->ctime = st.st_ctim;
  // A change sets both times to about now; the stat data can only miss one
  // when neither time is older than the listing by a safe margin.
  const bool fine = st.st_mtim.tv_nsec != 0 || st.st_ctim.tv_nsec != 0;
  const timespec margin = fine ? kRacyFine : kRacyWholeSeconds;
  timespec limit = now;
  limit.tv_sec -= margin.tv_sec;
  limit.tv_nsec -= margin.tv_nsec;
  if (limit.tv_nsec < 0) {
    limit.tv_nsec += 1'000'000'000;
    --limit.tv_sec;
  }
  dir->racy = NotBefore(st.st_mtim, limit) && NotBefore(st.st_ctim, limit);
  return TLoad::kOk;
}

void TDirCache::Index(TDir* dir) {
  dir->indexed = true;
  std::string upper;
  for (TDir::TRecord& record : dir->records) {
    upper.assign(dir->names, record.offset, record.size);
    UpperCaseInPlace(upper);
    if (upper.compare(0, upper.size(), dir->names, record.offset,
                      record.size) != 0) {
      record.folded_offset = static_cast<uint32_t>(dir->folded_names.size());
      dir->folded_names += upper;
    }
  }
  dir->folded.Reset(dir->records.size());
  auto folded_of = [dir](uint32_t i) { return dir->Folded(i); };
  for (uint32_t i = 0; i < dir->records.size(); ++i)
    dir->folded.Add(dir->Folded(i), i, folded_of);  // the first in byte order
}

bool TDirCache::Validate(TDir* dir) {
  if (dir->wd >= 0) {
    // Watched: events mark it stale; there is nothing to ask otherwise.
    return dir->loaded || Load(dir) != TLoad::kGone;
  }
  if (dir->checked == generation_) return true;
  dir->checked = generation_;
  if (watch_ && ++stat_checks_ >= checks_before_watching_ && inotify_fd_ < 0) {
    inotify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  if (inotify_fd_ >= 0 && !dir->watch_tried) {
    // Watch first, then check: a change after the check is then reported.
    dir->watch_tried = true;
    int wd = inotify_add_watch(inotify_fd_, dir->host.c_str(), kWatchMask);
    if (wd >= 0) {
      dir->wd = wd;
      by_watch_[wd].push_back(dir);
    }
  }
  if (dir->listable && !dir->racy) {
    struct stat st;
    if (stat(dir->host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return false;
    }
    if (st.st_dev == dir->dev && st.st_ino == dir->ino &&
        SameTime(st.st_mtim, dir->mtime) && SameTime(st.st_ctim, dir->ctime)) {
      return true;
    }
  }
  // The entries as they were, to tell whether any was replaced.
  std::string names;
  std::vector<ino_t> inos;
  std::vector<unsigned char> types;
  names.swap(dir->names);
  inos.swap(dir->inos);
  for (const TDir::TRecord& record : dir->records) types.push_back(record.type);
  bool was_listable = dir->listable;
  if (Load(dir) == TLoad::kGone) return false;
  bool same = was_listable && dir->listable && names == dir->names &&
              inos == dir->inos && types.size() == dir->records.size();
  for (size_t i = 0; same && i < types.size(); ++i) {
    same = types[i] == dir->records[i].type;
  }
  // A subfolder replaced (a new inode under its name) is not reported by
  // anything else, so the folders below go unless every entry is the same.
  if (!same) DropBelow(dir->host);
  return true;
}

TDirCache::TDir* TDirCache::Open(const std::string& host) {
  if (auto found = dirs_.find(host); found != dirs_.end()) {
    TDir* dir = found->second.get();
    if (Validate(dir)) return dir;
    DropTree(host);
    return nullptr;
  }
  auto dir = std::make_unique<TDir>();
  dir->host = host;
  int wd = -1;
  if (inotify_fd_ >= 0) {
    // Watch first, then list: a change after the listing is then reported.
    dir->watch_tried = true;
    wd = inotify_add_watch(inotify_fd_, host.c_str(), kWatchMask);
    if (wd < 0 && (errno == ENOENT || errno == ENOTDIR)) return nullptr;
    // Any other failure (the watch limit, mostly): checked by stat instead.
  }
  if (Load(dir.get()) == TLoad::kGone) {
    if (wd >= 0 && !by_watch_.count(wd)) inotify_rm_watch(inotify_fd_, wd);
    return nullptr;
  }
  dir->checked = generation_;
  if (wd >= 0) {
    dir->wd = wd;
    by_watch_[wd].push_back(dir.get());
  }
  TDir* raw = dir.get();
  dirs_.emplace(host, std::move(dir));
  return raw;
}

}  // namespace tarnwick
