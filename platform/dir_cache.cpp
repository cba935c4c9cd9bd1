#include "platform/dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dir_cache_internal.h"
#include "platform/upcase.h"

namespace tarnwick {

using namespace dir_cache_internal;

namespace {

// Folders are checked by their stat data until this many checks have been
// made, and watched from then on. A process that has used inotify waits,
// when it ends, for a grace period of the kernel's (a few milliseconds),
// which a short run of stat checks does not pay; a long run of them costs
// more.
uint64_t checks_before_watching = 4096;

bool dir_watch_allowed = true;

}  // namespace

void SetDirWatchAllowed(bool allowed) { dir_watch_allowed = allowed; }

void SetDirChecksBeforeWatching(uint64_t checks) {
  checks_before_watching = checks;
}
bool DirWatchAllowed() { return dir_watch_allowed; }

std::string JoinHostPath(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path += folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

TDirCache::TDirCache(bool watch)
    : watch_(watch), checks_before_watching_(checks_before_watching) {
  if (watch_ && checks_before_watching_ == 0) {
    inotify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
}

TDirCache::~TDirCache() {
  if (inotify_fd_ >= 0) close(inotify_fd_);
}

std::optional<TDirCache::TFound> TDirCache::Find(TDir* dir,
                                                 std::string_view name) {
  if (!dir->listable) {
    struct stat st;
    if (lstat(JoinHostPath(dir->host, name).c_str(), &st) != 0) {
      return std::nullopt;
    }
    return TFound{name, TypeOfMode(st.st_mode)};
  }
  // The listing is in byte order: a name spelled as on disk, as most are,
  // is found by halving it, and the folder then needs no index at all.
  uint32_t low = 0, high = static_cast<uint32_t>(dir->records.size());
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (dir->Name(middle) < name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low < dir->records.size() && dir->Name(low) == name)
    return TFound{dir->Name(low), dir->records[low].type};
  if (!dir->indexed) Index(dir);
  folded_.assign(name);
  UpperCaseInPlace(folded_);
  const int64_t index =
      dir->folded.Find(folded_, [dir](uint32_t i) { return dir->Folded(i); });
  if (index < 0) return std::nullopt;
  const uint32_t found = static_cast<uint32_t>(index);
  return TFound{dir->Name(found), dir->records[found].type};
}

size_t TDirCache::ExactFolderDepth(const std::string& root,
                                   std::span<const std::string> parts,
                                   std::string* host) {
  std::vector<size_t> ends;  // where each prefix ends in `path`
  std::string path = root;
  for (const std::string& part : parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
    ends.push_back(path.size());
  }
  // From the deepest up: a missing folder is mostly missing near its end.
  for (size_t depth = parts.size(); depth > 0; --depth) {
    path.resize(ends[depth - 1]);
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) continue;
      *host = std::move(path);
      return depth;
    }
    if (errno != ENOENT && errno != ENOTDIR) break;
  }
  *host = root;
  return 0;
}

TDirCache::TWalkResult TDirCache::Walk(const std::string& root,
                                       std::span<const std::string> parts) {
  TWalkResult result;
  // Without watches, no folder passed exactly is noted (see `finish`):
  // the walk may start below the part of the path that exists as spelled,
  // and list none of the folders above it.
  std::string start;
  const size_t skip =
      inotify_fd_ < 0 ? ExactFolderDepth(root, parts, &start) : 0;
  if (skip == 0) start = root;
  parts = parts.subspan(skip);
  TDir* dir = Open(start);
  if (!dir) {
    // Nothing watches the place where the root would appear.
    result.cacheable = false;
    return result;
  }
  // The folders passed through an entry spelled exactly as asked: while
  // the last folder is checked by its stat data, which only holds while
  // every entry on its path does, those need no check of their own, as no
  // new name can win over an exact one.
  std::vector<TDir*> passed_exactly;
  auto finish = [&](TDir* last) {
    if (last->wd >= 0) {
      for (TDir* passed : passed_exactly) result.Note(passed);
    }
    result.Note(last);
  };
  for (const std::string& part : parts) {
    std::optional<TFound> found = Find(dir, part);
    if (!found || !MayBeDir(found->type)) {
      finish(dir);
      return result;
    }
    TDir* next = Open(JoinHostPath(dir->host, found->name));
    if (!next) {
      // A link to a file, a dangling link or a race: what it points to is
      // not watched, so ask again next time.
      result.cacheable = false;
      return result;
    }
    if (found->name == part) {
      passed_exactly.push_back(dir);
      if (!dir->listable) result.cacheable = false;
    } else {
      result.Note(dir);
    }
    dir = next;
  }
  finish(dir);
  result.walk.dir = dir;
  return result;
}

std::optional<TDirCache::TDir*> TDirCache::CachedDir(const std::string& key) {
  auto cached = walks_.find(key);
  if (cached == walks_.end()) return std::nullopt;
  if (cached->second.unwatched.empty()) return cached->second.dir;
  // Any change found here clears the walks, `cached` included.
  uint64_t epoch = walk_epoch_;
  for (size_t i = 0;
       walk_epoch_ == epoch && i < cached->second.unwatched.size(); ++i) {
    TDir* dir = cached->second.unwatched[i];
    if (!Validate(dir)) DropTree(dir->host);
  }
  if (walk_epoch_ != epoch) return std::nullopt;
  return cached->second.dir;
}

TDirCache::TDir* TDirCache::FindDir(const std::string& key,
                                    const std::string& root,
                                    std::span<const std::string> parts) {
  if (!key.empty()) {
    if (std::optional<TDir*> cached = CachedDir(key)) return *cached;
  }
  TWalkResult result = Walk(root, parts);
  TDir* dir = result.walk.dir;
  if (result.cacheable && !key.empty()) walks_[key] = std::move(result.walk);
  return dir;
}

std::optional<TDirCache::TEntry> TDirCache::Lookup(TDir* dir,
                                                   std::string_view name) {
  std::optional<TFound> found = Find(dir, name);
  if (!found) return std::nullopt;
  return TEntry{std::string(found->name), found->type};
}

bool TDirCache::List(TDir* dir, std::vector<TEntryView>* entries) {
  entries->clear();
  if (!dir->listable) return false;
  entries->reserve(dir->records.size());
  for (uint32_t i = 0; i < dir->records.size(); ++i)
    entries->push_back({dir->Name(i), dir->records[i].type});
  return true;
}

bool TDirCache::IsFile(TDir* dir, std::string_view name) {
  std::optional<TFound> found = Find(dir, name);
  if (!found) return false;
  switch (found->type) {
    case DT_REG:
      return true;
    case DT_LNK:
    case DT_UNKNOWN: {
      struct stat st;
      return stat(JoinHostPath(dir->host, found->name).c_str(), &st) == 0 &&
             S_ISREG(st.st_mode);
    }
    default:
      return false;
  }
}

const std::string& TDirCache::HostPath(const TDir* dir) const {
  return dir->host;
}

std::string TDirCache::Spell(const std::string& root,
                             std::span<const std::string> parts) {
  // The folders spelled exactly as they exist are the ones found: only
  // from the first missing one on are listings asked.
  std::string host = root;
  const size_t skip =
      parts.empty()
          ? 0
          : ExactFolderDepth(root, parts.first(parts.size() - 1), &host);
  TDir* dir = Open(host);
  for (size_t i = skip; i < parts.size(); ++i) {
    std::optional<TFound> found;
    if (dir) found = Find(dir, parts[i]);
    std::string next = JoinHostPath(host, found ? found->name : parts[i]);
    bool more = i + 1 < parts.size();
    dir = found && more && MayBeDir(found->type) ? Open(next) : nullptr;
    host = std::move(next);
  }
  return host;
}

}  // namespace tarnwick
