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

#include "platform/upcase.h"

namespace tarnwick {

namespace {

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

// Folders are checked by their stat data until this many checks have been
// made, and watched from then on. A process that has used inotify waits,
// when it ends, for a grace period of the kernel's (a few milliseconds),
// which a short run of stat checks does not pay; a long run of them costs
// more.
uint64_t checks_before_watching = 4096;
constexpr timespec kRacyFine = {0, 50'000'000};

bool dir_watch_allowed = true;

bool IsWinSeparator(char c) { return c == '\\' || c == '/'; }

bool MayBeDir(unsigned char type) {
  return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
}

unsigned char TypeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISLNK(mode)) return DT_LNK;
  if (S_ISFIFO(mode)) return DT_FIFO;
  if (S_ISSOCK(mode)) return DT_SOCK;
  if (S_ISCHR(mode)) return DT_CHR;
  if (S_ISBLK(mode)) return DT_BLK;
  return DT_UNKNOWN;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool NotBefore(const timespec& t, const timespec& limit) {
  return t.tv_sec > limit.tv_sec ||
         (t.tv_sec == limit.tv_sec && t.tv_nsec >= limit.tv_nsec);
}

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

void TidyWinPathInto(std::string_view path, const TWinPath& current_dir,
                     std::string* text) {
  // Mirrors NormalizeWinPath step by step; the tests hold the two equal.
  char drive = current_dir.drive;
  bool relative;
  if (path.size() >= 2 && path[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(path[0]))) {
    drive =
        static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path.remove_prefix(2);
    relative = (path.empty() || !IsWinSeparator(path[0])) &&
               drive == current_dir.drive;
  } else {
    relative = path.empty() || !IsWinSeparator(path[0]);
  }
  text->clear();
  text->push_back(drive);
  text->push_back(':');
  if (relative) {
    for (const std::string& part : current_dir.parts) {
      text->push_back('\\');
      text->append(part);
    }
  }
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsWinSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !IsWinSeparator(path[i])) ++i;
    if (start == i) break;
    std::string_view part = path.substr(start, i - start);
    if (part != "." && part != "..") {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) {
        part.remove_suffix(1);
      }
    }
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (text->size() > 2) text->resize(text->rfind('\\'));
      continue;
    }
    text->push_back('\\');
    text->append(part);
  }
  if (text->size() == 2) text->push_back('\\');
}

// Names of one folder looked up by text: open addressing over a flat
// array, as the node-based standard maps cost a cache miss per step and
// this is the probe's inner loop.
class TNameIndex {
 public:
  static uint32_t Hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) {
      hash = (hash ^ c) * 1099511628211ull;
    }
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }

  void Reset(size_t count) {
    size_t size = 8;
    while (size < count * 2) size *= 2;
    slots_.assign(size, TSlot{0, kEmpty});
    mask_ = static_cast<uint32_t>(size - 1);
  }

  // Adds `entry` under `key` unless the key is there already.
  template <typename KeyOf>
  void Add(std::string_view key, uint32_t entry, const KeyOf& key_of) {
    uint32_t hash = Hash(key);
    for (uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      TSlot& slot = slots_[i];
      if (slot.entry == kEmpty) {
        slot = TSlot{hash, entry};
        return;
      }
      if (slot.hash == hash && key_of(slot.entry) == key) return;
    }
  }

  // The entry stored under `key`, or -1.
  template <typename KeyOf>
  int64_t Find(std::string_view key, const KeyOf& key_of) const {
    if (slots_.empty()) return -1;
    uint32_t hash = Hash(key);
    for (uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      const TSlot& slot = slots_[i];
      if (slot.entry == kEmpty) return -1;
      if (slot.hash == hash && key_of(slot.entry) == key) return slot.entry;
    }
  }

  void Clear() {
    slots_.clear();
    mask_ = 0;
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct TSlot {
    uint32_t hash;
    uint32_t entry;
  };
  std::vector<TSlot> slots_;
  uint32_t mask_ = 0;
};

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
  // differ from the name.
  std::string names;
  std::string folded_names;
  std::vector<TRecord> records;
  // The entries' inode numbers, in the order of `records`.
  std::vector<ino_t> inos;
  TNameIndex exact;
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
    names.clear();
    folded_names.clear();
    records.clear();
    inos.clear();
    exact.Clear();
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

TDirCache::TDirCache(bool watch)
    : watch_(watch), checks_before_watching_(checks_before_watching) {
  if (watch_ && checks_before_watching_ == 0) {
    inotify_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
}

TDirCache::~TDirCache() {
  if (inotify_fd_ >= 0) close(inotify_fd_);
}

void TDirCache::Sync() {
  ++generation_;
  if (inotify_fd_ < 0) return;
  // Room for many events; one event needs at most NAME_MAX + 1 name bytes.
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    ssize_t size = read(inotify_fd_, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return;  // EAGAIN: nothing more queued
    if (!ProcessEvents(buffer, static_cast<size_t>(size))) return;
  }
}

bool TDirCache::ProcessEvents(const char* buffer, size_t size) {
  size_t offset = 0;
  while (offset + sizeof(inotify_event) <= size) {
    inotify_event event;
    std::memcpy(&event, buffer + offset, sizeof event);
    const char* name = buffer + offset + sizeof event;
    offset += sizeof event + event.len;
    if (event.mask & IN_Q_OVERFLOW) {
      Reset();
      return false;
    }
    HandleEvent(event.wd, event.mask,
                event.len ? std::string_view(name, strnlen(name, event.len))
                          : std::string_view());
  }
  return true;
}

void TDirCache::HandleEvent(int wd, uint32_t mask, std::string_view name) {
  auto watched = by_watch_.find(wd);
  if (watched == by_watch_.end()) return;  // a watch given up already
  ClearWalks();
  // Copied: dropping folders edits the watch's list.
  std::vector<std::string> hosts;
  for (TDir* dir : watched->second) hosts.push_back(dir->host);
  if (mask & IN_IGNORED) {
    // The kernel has removed the watch; nothing to give back.
    for (TDir* dir : watched->second) dir->wd = -1;
    by_watch_.erase(watched);
  }
  for (const std::string& host : hosts) {
    auto found = dirs_.find(host);
    if (found == dirs_.end()) continue;
    if (mask & kSelfEvents) {
      // The folder went away, or the watch now follows it elsewhere.
      DropTree(host);
      continue;
    }
    found->second->loaded = false;
    // The entry may be a folder (or a link to one) that was replaced.
    if (!name.empty()) DropTree(JoinHostPath(host, name));
  }
}

void TDirCache::Reset() {
  ClearWalks();
  dirs_.clear();
  by_watch_.clear();
  const bool watching = inotify_fd_ >= 0;
  if (watching) close(inotify_fd_);
  inotify_fd_ = watching ? inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1;
}

void TDirCache::ClearWalks() {
  walks_.clear();
  ++walk_epoch_;
}

void TDirCache::ReleaseWatch(TDir* dir) {
  if (dir->wd < 0) return;
  auto watched = by_watch_.find(dir->wd);
  if (watched != by_watch_.end()) {
    std::vector<TDir*>& sharing = watched->second;
    sharing.erase(std::remove(sharing.begin(), sharing.end(), dir),
                  sharing.end());
    if (sharing.empty()) {
      inotify_rm_watch(inotify_fd_, dir->wd);
      by_watch_.erase(watched);
    }
  }
  dir->wd = -1;
}

void TDirCache::DropTree(std::string host) {
  ClearWalks();
  if (auto found = dirs_.find(host); found != dirs_.end()) {
    ReleaseWatch(found->second.get());
    dirs_.erase(found);
  }
  DropBelow(std::move(host));
}

void TDirCache::DropBelow(std::string host) {
  ClearWalks();
  std::string prefix = host == "/" ? host : host + "/";
  auto it = dirs_.lower_bound(prefix);
  while (it != dirs_.end() && it->first.starts_with(prefix)) {
    if (it->first == host) {
      ++it;
      continue;
    }
    ReleaseWatch(it->second.get());
    it = dirs_.erase(it);
  }
}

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
  DIR* stream = fdopendir(fd);
  if (!stream) {
    close(fd);
    return TLoad::kUnlistable;
  }
  struct TFoundEntry {
    std::string name;
    unsigned char type;
    ino_t ino;
    bool operator<(const TFoundEntry& other) const { return name < other.name; }
  };
  std::vector<TFoundEntry> found;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(stream);
    if (!entry) {
      error = errno;
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    found.push_back({std::string(name), entry->d_type, entry->d_ino});
  }
  closedir(stream);
  if (error) return TLoad::kUnlistable;
  ++listing_reads_;

  std::sort(found.begin(), found.end());
  size_t total = 0;
  for (const TFoundEntry& entry : found) total += entry.name.size();
  dir->names.reserve(total);
  dir->records.reserve(found.size());
  dir->inos.reserve(found.size());
  for (const auto& [name, type, ino] : found) {
    uint32_t folded_offset = TDir::kSameFolded;
    std::string upper = UpperCase(name);
    if (upper != name) {
      folded_offset = static_cast<uint32_t>(dir->folded_names.size());
      dir->folded_names += upper;
    }
    dir->records.push_back({static_cast<uint32_t>(dir->names.size()),
                            static_cast<uint32_t>(name.size()), folded_offset,
                            type});
    dir->inos.push_back(ino);
    dir->names += name;
  }
  dir->exact.Reset(found.size());
  dir->folded.Reset(found.size());
  auto name_of = [dir](uint32_t i) { return dir->Name(i); };
  auto folded_of = [dir](uint32_t i) { return dir->Folded(i); };
  for (uint32_t i = 0; i < dir->records.size(); ++i) {
    dir->exact.Add(dir->Name(i), i, name_of);
    dir->folded.Add(dir->Folded(i), i, folded_of);  // the first in byte order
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

std::optional<TDirCache::TFound> TDirCache::Find(TDir* dir,
                                                 std::string_view name) {
  if (!dir->listable) {
    struct stat st;
    if (lstat(JoinHostPath(dir->host, name).c_str(), &st) != 0) {
      return std::nullopt;
    }
    return TFound{name, TypeOfMode(st.st_mode)};
  }
  int64_t index =
      dir->exact.Find(name, [dir](uint32_t i) { return dir->Name(i); });
  if (index < 0) {
    folded_.assign(name);
    UpperCaseInPlace(folded_);
    index =
        dir->folded.Find(folded_, [dir](uint32_t i) { return dir->Folded(i); });
    if (index < 0) return std::nullopt;
  }
  uint32_t found = static_cast<uint32_t>(index);
  return TFound{dir->Name(found), dir->records[found].type};
}

TDirCache::TWalkResult TDirCache::Walk(const std::string& root,
                                       std::span<const std::string> parts) {
  TWalkResult result;
  TDir* dir = Open(root);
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
  std::string host = root;
  TDir* dir = Open(root);
  for (size_t i = 0; i < parts.size(); ++i) {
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
