// Cached, case-blind name lookup in host folders, behind TDiskFileSystem.
//
// A folder's listing is read the first time a lookup goes into it and kept
// until it changes. A folder is checked by its stat data (device, inode,
// times), at most once between two Sync calls; once many such checks have
// been made, folders are watched with inotify instead, which reports their
// changes without a check (a folder that cannot be watched, at the watch
// limit, stays with the checks). Walks
// from a drive root down to a folder are cached as well, under a key the
// caller picks, and all forgotten on any change: the common lookup of a
// name in a known folder then makes no system call.
//
// A name is matched the way Windows does it: the exact name wins, otherwise
// the first name in byte order that is equal once both are upper-cased.
//
// The cache is owned by one file system object and used from one thread.
// A TDir pointer it hands out stays valid until the next call of Sync,
// CachedDir, FindDir or Spell.
#ifndef TARNWICK_PLATFORM_DIR_CACHE_H_
#define TARNWICK_PLATFORM_DIR_CACHE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/path_mapper.h"

namespace tarnwick {

// Whether caches made from now on may use inotify. Tests turn it off to
// reach the stat checks that folders beyond the watch limit get.
void SetDirWatchAllowed(bool allowed);
bool DirWatchAllowed();
// How many stat checks caches made from now on make before they watch
// folders; 0 watches from the start, as tests of the watches want.
void SetDirChecksBeforeWatching(uint64_t checks);

// "/a" + "b" -> "/a/b"; "/" + "b" -> "/b".
std::string JoinHostPath(std::string_view folder, std::string_view name);

class TDirCache {
 public:
  // One cached folder; opaque outside the cache.
  struct TDir;

  // A name found in a folder, spelled as on disk, with its d_type.
  struct TEntry {
    std::string name;
    unsigned char type;
  };

  explicit TDirCache(bool watch = DirWatchAllowed());
  ~TDirCache();
  TDirCache(const TDirCache&) = delete;
  TDirCache& operator=(const TDirCache&) = delete;

  // Takes in the changes reported since the last call, without blocking,
  // and lets unwatched folders be checked once more.
  void Sync();

  // The folder that the cached walk `key` reached (nullptr: none), while
  // it still holds; nothing when there is no such walk.
  std::optional<TDir*> CachedDir(const std::string& key);

  // The folder reached from the host folder `root` through `parts`, each
  // matched ignoring case; nullptr when one is missing or not a folder.
  // `key` names this walk in the walk cache (equal keys must mean equal
  // walks); an empty key is not cached.
  TDir* FindDir(const std::string& key, const std::string& root,
                std::span<const std::string> parts);

  // The folder at the host path `host`, followed as the system follows
  // it; nullptr when there is none. Not a walk: nothing on the way is
  // listed.
  TDir* OpenHost(const std::string& host) { return Open(host); }

  // The entry of `dir` that `name` matches, if any.
  std::optional<TEntry> Lookup(TDir* dir, std::string_view name);

  // An entry of a listing. The name points into the cache, and holds until
  // the next call of any method but List, Lookup, IsFile and HostPath.
  struct TEntryView {
    std::string_view name;
    unsigned char type;
  };
  // Every entry of `dir`, spelled as on disk, in byte order; false when the
  // folder cannot be listed (its names are then only found one by one).
  bool List(TDir* dir, std::vector<TEntryView>* entries);

  // True when `name` in `dir` is a regular file or a link to one.
  bool IsFile(TDir* dir, std::string_view name);

  const std::string& HostPath(const TDir* dir) const;

  // The host path of `root` + `parts`: spelled as found on disk as far as
  // the components exist, the rest as given.
  std::string Spell(const std::string& root,
                    std::span<const std::string> parts);

  // How many folder listings have been read so far.
  uint64_t ListingReads() const { return listing_reads_; }

 private:
  // A cached walk: the folder it reached (nullptr: none) and the unwatched
  // folders on the way, which must be checked before it is trusted again.
  struct TWalk {
    TDir* dir = nullptr;
    std::vector<TDir*> unwatched;
  };
  struct TWalkResult;
  // A match in a folder; `name` points into the listing or the query.
  struct TFound {
    std::string_view name;
    unsigned char type;
  };
  enum class TLoad { kOk, kGone, kUnlistable };

  TDir* Open(const std::string& host);
  // How many of `parts`, spelled as given, lead from `root` to a folder
  // that exists so (links followed), with its host path in `host` (`root`
  // for none). A walk through them ends there whatever the listings hold,
  // as an exact match wins at every level.
  size_t ExactFolderDepth(const std::string& root,
                          std::span<const std::string> parts,
                          std::string* host);
  bool Validate(TDir* dir);
  TLoad Load(TDir* dir);
  // Makes the listing's upper-cased names and their index.
  void Index(TDir* dir);
  TWalkResult Walk(const std::string& root, std::span<const std::string> parts);
  std::optional<TFound> Find(TDir* dir, std::string_view name);

  // False when the queue overflowed and everything was forgotten.
  bool ProcessEvents(const char* buffer, size_t size);
  void HandleEvent(int wd, uint32_t mask, std::string_view name);
  // Forgets `host` and every folder below it.
  void DropTree(std::string host);
  // Forgets every folder strictly below `host`.
  void DropBelow(std::string host);
  void ReleaseWatch(TDir* dir);
  void ClearWalks();
  void Reset();

  bool watch_;           // whether folders may be watched at all
  int inotify_fd_ = -1;  // made once enough stat checks have been made
  uint64_t checks_before_watching_;
  uint64_t stat_checks_ = 0;
  uint64_t generation_ = 1;
  uint64_t walk_epoch_ = 0;
  uint64_t listing_reads_ = 0;
  // By host path; ordered so that a folder's subtree is one range.
  std::map<std::string, std::unique_ptr<TDir>> dirs_;
  // Folders reached through several paths (symbolic links) share a watch.
  std::unordered_map<int, std::vector<TDir*>> by_watch_;
  std::unordered_map<std::string, TWalk> walks_;
  std::string folded_;  // scratch for upper-casing a name
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_DIR_CACHE_H_
