#include "platform/disk_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <span>

#include "platform/dir_cache.h"
#include "platform/errors.h"
#include "platform/progress.h"
#include "platform/read_buffer.h"

namespace tarnwick {

namespace {

// Windows error codes that SetCurrentDir reports.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotEnoughMemory = 8;
constexpr int kGenFailure = 31;
constexpr int kFilenameExcedRange = 206;
constexpr int kDirectory = 267;
constexpr int kIoDevice = 1117;
constexpr int kCantResolveFilename = 1921;

constexpr int kMaxLinkHops = 40;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasNul(const TWinPath& path) {
  for (const std::string& part : path.parts) {
    if (part.find('\0') != std::string::npos) return true;
  }
  return false;
}

std::string ParentOf(const std::string& host) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

std::string HostCurrentDir() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer)) return buffer;
  if (errno == ERANGE) {
    if (char* long_path = getcwd(nullptr, 0)) {
      std::string result(long_path);
      free(long_path);
      return result;
    }
  }
  return "";
}

int WinErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kDirectory;
    case EACCES:
    case EPERM:
      return kAccessDenied;
    case ENAMETOOLONG:
      return kFilenameExcedRange;
    case ELOOP:
      return kCantResolveFilename;
    case EIO:
      return kIoDevice;
    case ENOMEM:
      return kNotEnoughMemory;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:
      return kGenFailure;
  }
}

bool WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    ssize_t written = write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The file a write to `path` really lands in: symbolic links followed, the
// last one possibly dangling. Empty on a loop or an unreadable link.
std::string FollowLinks(std::string path) {
  for (int hops = 0;; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? path : "";
    if (!S_ISLNK(st.st_mode)) return path;
    if (hops == kMaxLinkHops) return "";
    char target[PATH_MAX];
    ssize_t size = readlink(path.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<size_t>(size) == sizeof target) return "";
    std::string_view link(target, static_cast<size_t>(size));
    path = link.front() == '/' ? std::string(link)
                               : JoinHostPath(ParentOf(path), link);
  }
}

using TWriteResult = TFileSystem::TWriteResult;
using TWriteStatus = TFileSystem::TWriteStatus;

TWriteResult Failed(int error) { return {TWriteStatus::kFailed, error}; }

TFileSystem::TStamp StampOfStat(const struct stat& st) {
  TFileSystem::TStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtime_ns =
      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stamp;
}

// Copies the extended attributes of `from` (ACLs among them) onto `fd`.
// Best effort, like the owner: a file system without them, or an attribute
// only root may set, leaves the copy without it.
void CopyAttributes(const std::string& from, int fd) {
  ssize_t size = listxattr(from.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<size_t>(size), '\0');
  size = listxattr(from.c_str(), names.data(), names.size());
  if (size <= 0) return;
  names.resize(static_cast<size_t>(size));
  std::string value;
  for (size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    ssize_t length = getxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) continue;
    value.resize(static_cast<size_t>(length));
    length = getxattr(from.c_str(), name, value.data(), value.size());
    if (length < 0) continue;
    [[maybe_unused]] int ignored =
        fsetxattr(fd, name, value.data(), static_cast<size_t>(length), 0);
  }
}

// Flushes a folder's entries, so that a rename in it survives a power cut.
// Some file systems cannot sync a folder; their renames are as durable as
// they get.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  [[maybe_unused]] int ignored = fsync(fd);
  close(fd);
}

// Writes `contents` to a new file beside `target`, to be renamed over it
// by CommitFile; `target` is a regular file, missing, or (with
// replace_link) a symbolic link that the new file takes the place of. With
// `flush`, the new file is on disk when this returns.
TWriteResult PrepareFile(const std::string& target, std::string_view contents,
                         const TFileSystem::TWriteOptions& options, bool flush,
                         TFileSystem::TPreparedWrite* prepared) {
  static unsigned long counter = 0;
  struct stat old;
  bool exists = (options.replace_link ? lstat(target.c_str(), &old)
                                      : stat(target.c_str(), &old)) == 0;
  if (!exists && errno != ENOENT) return Failed(errno);
  if (exists && S_ISLNK(old.st_mode))
    exists = false;  // a new file in its place
  if (exists) {
    if (S_ISDIR(old.st_mode)) return Failed(EISDIR);
    if (!S_ISREG(old.st_mode)) return Failed(EINVAL);
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      return Failed(errno);
    }
    if (old.st_nlink > 1 && !options.break_hard_links) {
      return {TWriteStatus::kHardLinked, 0};
    }
  }
  std::string folder = ParentOf(target);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return Failed(errno);
  }
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = JoinHostPath(folder, ".tarnwick-" + std::to_string(getpid()) + "-" +
                                    std::to_string(++counter) + ".tmp");
    // A new file gets 0666 less the umask, as any newly made file does.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
              exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return Failed(errno);
  }
  if (fd < 0) return Failed(EEXIST);
  int error = 0;
  auto check = [&error](bool ok) {
    if (!ok && error == 0) error = errno != 0 ? errno : EIO;
  };
  if (exists) {
    // Best effort: only root may give a file away. The mode comes after,
    // as a change of owner drops the set-id bits, and the attributes last,
    // as an ACL sets the group bits of the mode.
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    }
    check(fchmod(fd, old.st_mode & 07777) == 0);
    if (error == 0) CopyAttributes(target, fd);
  }
  if (error == 0) check(WriteAll(fd, contents));
  // On disk before the rename: a power cut then leaves the old file or
  // the new one, never an empty one.
  if (error == 0 && flush) check(fsync(fd) == 0);
  int closed = close(fd);
  if (error == 0) check(closed == 0);
  if (error != 0) {
    unlink(temp.c_str());
    return Failed(error);
  }
  prepared->temp = temp;
  prepared->target = target;
  prepared->expect =
      options.expect ? std::optional(*options.expect) : std::nullopt;
  return {};
}

// Puts a prepared file in its place, unless another program changed the
// file since it was read; the folder is flushed by the caller.
TWriteResult CommitFile(const TFileSystem::TPreparedWrite& prepared) {
  if (prepared.expect) {
    // The last moment to notice another program's change; one made after
    // this check and before the rename is lost, as with any editor.
    struct stat now;
    if (stat(prepared.target.c_str(), &now) != 0 ||
        StampOfStat(now) != *prepared.expect) {
      unlink(prepared.temp.c_str());
      return {TWriteStatus::kChanged, 0};
    }
  }
  if (rename(prepared.temp.c_str(), prepared.target.c_str()) != 0) {
    int error = errno;
    unlink(prepared.temp.c_str());
    return Failed(error);
  }
  return {};
}

TWriteResult ReplaceFile(const std::string& target, std::string_view contents,
                         const TFileSystem::TWriteOptions& options) {
  TFileSystem::TPreparedWrite prepared;
  TWriteResult result =
      PrepareFile(target, contents, options, options.durable, &prepared);
  if (result.status != TWriteStatus::kWritten) return result;
  result = CommitFile(prepared);
  if (result.status == TWriteStatus::kWritten && options.durable)
    SyncFolder(ParentOf(target));
  return result;
}

// The whole of an open regular file; false on a read error.
// Reads at most `max_size` bytes: a file longer than that (one that grew
// since fstat gave `size`) fails with EFBIG. `to` is where the bytes go:
// to.Room(n, keep) gives room for n bytes with the first `keep` read kept,
// and to.SetSize(n) ends with the n bytes read.
template <typename TTarget>
bool ReadAll(int fd, off_t size, int64_t max_size, TTarget& to) {
  const size_t most = static_cast<size_t>(max_size) + 1;
  // One byte more than expected, so that the usual read ends short at the
  // end of the file and needs no second call to see it.
  size_t room = std::min(static_cast<size_t>(size) + 1, most);
  char* data = to.Room(room, 0);
  size_t got = 0;
  for (;;) {
    if (got == most) {
      errno = EFBIG;
      return false;
    }
    if (got == room) {
      room = std::min(room * 2, most);
      data = to.Room(room, got);
    }
    ssize_t n = read(fd, data + got, room - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
    bool short_read = got < room;
    // Files of /proc report size 0 and deliver short reads: only trust a
    // short read at the size fstat gave.
    if (n == 0 ||
        (short_read && size > 0 && got == static_cast<size_t>(size))) {
      break;
    }
  }
  to.SetSize(got);
  return true;
}

// A string as ReadAll's target: what ReadFileIfChanged's callers get.
struct TStringTarget {
  std::string* contents;
  char* Room(size_t n, size_t /*keep*/) {
    contents->resize(n);
    return contents->data();
  }
  void SetSize(size_t n) { contents->resize(n); }
  void Clear() { contents->clear(); }
};

// A reused buffer as ReadAll's target: nothing zero-filled.
struct TBufferTarget {
  TReadBuffer* buffer;
  char* Room(size_t n, size_t keep) { return buffer->Reserve(n, keep); }
  void SetSize(size_t n) { buffer->SetSize(n); }
  void Clear() { buffer->Clear(); }
};

}  // namespace

class TDiskFileSystem::Impl {
 public:
  Impl(TPathMapper mapper, std::string default_c_folder)
      : mapper_(std::move(mapper)),
        default_c_folder_(std::move(default_c_folder)) {
    for (const auto& [letter, folder] : mapper_.Drives()) {
      if (letter >= 'A' && letter <= 'Z') roots_[letter - 'A'] = folder;
    }
  }

  // Lookups against the cache as last synchronised, relative paths against
  // the current directory at the time the probe was made.
  class TProbe : public TFileProbe {
   public:
    TProbe(Impl& impl, TWinPath current)
        : impl_(impl), current_(std::move(current)) {}
    bool IsFile(std::string_view windows_path) override {
      TidyWinPathInto(windows_path, current_, &impl_.text_);
      return impl_.IsTidyFile(impl_.text_);
    }
    std::string CurrentDir() const override { return current_.ToString(); }

   private:
    Impl& impl_;
    TWinPath current_;
  };

  std::unique_ptr<TFileProbe> NewProbe() {
    SyncUnlessSteady();
    return std::make_unique<TProbe>(*this, CurrentDir());
  }

  // The host folder of `drive`, or nullptr when the drive is unknown. The
  // default C: folder is made here on first use.
  const std::string* Root(char drive) {
    if (drive < 'A' || drive > 'Z' || !roots_[drive - 'A']) return nullptr;
    if (drive == 'C' && !c_ready_) {
      c_ready_ = true;
      if (!default_c_folder_.empty()) MakeDefaultC();
    }
    return &*roots_[drive - 'A'];
  }

  // Read once per steady run, and again only after the pump ran or the
  // directory was set here.
  TWinPath CurrentDir() {
    const uint64_t epoch = SteadyEpoch();
    if (epoch != 0 && epoch == cwd_epoch_) return cwd_;
    std::string host = HostCurrentDir();
    TWinPath now = host.empty() ? TWinPath{} : mapper_.FromHostPath(host);
    cwd_epoch_ = epoch;
    if (epoch != 0) cwd_ = now;
    return now;
  }

  // Takes in the folders' changes, except in a steady run that has done
  // so already: nothing has run since that could have changed them.
  void SyncUnlessSteady() {
    const uint64_t epoch = SteadyEpoch();
    if (epoch != 0 && epoch == synced_epoch_) return;
    cache_.Sync();
    synced_epoch_ = epoch;
  }

  // `path` made absolute; the current directory is only asked for when the
  // path needs it.
  TWinPath Absolute(std::string_view path) {
    if (path.size() >= 3 && path[1] == ':' && IsSeparator(path[2]) &&
        std::isalpha(static_cast<unsigned char>(path[0]))) {
      return NormalizeWinPath(path, TWinPath{});
    }
    return NormalizeWinPath(path, CurrentDir());
  }

  // The folder holding `path`'s last component, or nullptr.
  TDirCache::TDir* ParentDir(const TWinPath& path, const std::string& root) {
    size_t count = ParentKey(path);
    return cache_.FindDir(
        key_, root, std::span<const std::string>(path.parts.data(), count));
  }

  // The parent folder when a walk to it is cached already, else null.
  TDirCache::TDir* CachedParentDir(const TWinPath& path) {
    ParentKey(path);
    return cache_.CachedDir(key_).value_or(nullptr);
  }

  // Puts the walk key of `path`'s folder into key_; returns its depth.
  size_t ParentKey(const TWinPath& path) {
    size_t count = path.parts.size() - 1;
    key_.assign(1, path.drive);
    key_ += ':';
    for (size_t i = 0; i < count; ++i) {
      key_ += '\\';
      key_ += path.parts[i];
    }
    return count;
  }

  // Whether the tidy Windows path `text` names a regular file. The hot
  // path of every probe: on a warm cache it makes no system call.
  bool IsTidyFile(const std::string& text) {
    size_t slash = text.rfind('\\');
    if (slash + 1 == text.size()) return false;  // a drive root
    if (text.find('\0') != std::string::npos) return false;
    const std::string* root = Root(text[0]);
    if (!root) return false;
    key_.assign(text, 0, slash);
    std::optional<TDirCache::TDir*> dir = cache_.CachedDir(key_);
    if (!dir) {
      // The name as written, when a file is so spelled, is the one meant
      // (an exact match wins at every level): no folder on the way needs
      // listing for it. System folders hold thousands of names.
      struct stat st;
      if (TidyLexicalHostPath(text, &lexical_) &&
          stat(lexical_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return true;
      }
      // A walk not cached yet: only now are the components needed.
      std::vector<std::string> parts;
      for (size_t start = 3; start <= key_.size();) {
        size_t end = std::min(key_.find('\\', start), key_.size());
        parts.emplace_back(key_, start, end - start);
        start = end + 1;
      }
      dir = cache_.FindDir(key_, *root, parts);
    }
    return *dir &&
           cache_.IsFile(*dir, std::string_view(text).substr(slash + 1));
  }

  // The folder's listing, from the cache as a new probe would find it.
  // Links are followed only with `follow_links`; otherwise they are kLink.
  bool ListFolder(std::string_view windows_path,
                  std::vector<TFolderEntry>* entries, bool follow_links) {
    using TKind = TFolderEntry::TKind;
    entries->clear();
    TWinPath path = Absolute(windows_path);
    const std::string* root = Root(path.drive);
    if (!root || HasNul(path)) return false;
    SyncUnlessSteady();
    key_.assign(1, path.drive);
    key_ += ':';
    for (const std::string& part : path.parts) {
      key_ += '\\';
      key_ += part;
    }
    TDirCache::TDir* dir = nullptr;
    if (std::optional<TDirCache::TDir*> cached = cache_.CachedDir(key_)) {
      dir = *cached;
    } else {
      // Spelled as written when it exists so: an exact match wins at every
      // level, and no folder on the way needs listing (some hold
      // thousands of names).
      if (!path.parts.empty())
        dir = cache_.OpenHost(mapper_.ToHostPathLexical(path));
      if (!dir) dir = cache_.FindDir(key_, *root, path.parts);
    }
    if (!dir || !cache_.List(dir, &listing_)) return false;
    entries->reserve(listing_.size());
    std::string host;
    for (const TDirCache::TEntryView& entry : listing_) {
      TKind kind = TKind::kOther;
      unsigned char type = entry.type;
      if (type == DT_LNK || type == DT_UNKNOWN) {
        if (!follow_links) {
          entries->push_back({std::string(entry.name), TKind::kLink});
          continue;
        }
        // What a link names counts, as for every other call.
        struct stat st;
        host = JoinHostPath(cache_.HostPath(dir), entry.name);
        type = stat(host.c_str(), &st) != 0 ? DT_UNKNOWN
               : S_ISREG(st.st_mode)        ? DT_REG
               : S_ISDIR(st.st_mode)        ? DT_DIR
                                            : DT_UNKNOWN;
      }
      if (type == DT_REG) kind = TKind::kFile;
      if (type == DT_DIR) kind = TKind::kFolder;
      entries->push_back({std::string(entry.name), kind});
    }
    return true;
  }

  TFileSystem::TReadResult ReadFileIfChanged(std::string_view windows_path,
                                             TFileSystem::TStamp* stamp,
                                             std::string* contents,
                                             int64_t max_size = INT64_MAX - 1) {
    TStringTarget target{contents};
    return ReadInto(windows_path, stamp, max_size, target);
  }

  // ReadFileIfChanged into any of ReadAll's targets.
  template <typename TTarget>
  TFileSystem::TReadResult ReadInto(std::string_view windows_path,
                                    TFileSystem::TStamp* stamp,
                                    int64_t max_size, TTarget& contents) {
    using TReadResult = TFileSystem::TReadResult;
    // A failure leaves errno telling why, for the messages of the tool.
    errno = 0;
    int fd = OpenForReading(windows_path);
    if (fd < 0) {
      if (errno == 0) errno = ENOENT;
      contents.Clear();
      return TReadResult::kFailed;
    }
    struct stat st;
    TReadResult result = TReadResult::kFailed;
    int error = 0;
    if (fstat(fd, &st) != 0) {
      error = errno;
    } else if (!S_ISREG(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else if (st.st_size > max_size) {
      error = EFBIG;
    } else {
      TFileSystem::TStamp now = StampOfStat(st);
      if (now == *stamp) {
        result = TReadResult::kUnchanged;
      } else if (ReadAll(fd, st.st_size, max_size, contents)) {
        *stamp = now;
        result = TReadResult::kRead;
      } else {
        error = errno;
      }
    }
    close(fd);
    if (result == TReadResult::kFailed) {
      contents.Clear();
      errno = error != 0 ? error : EIO;
    }
    return result;
  }

  // An open descriptor for the file the path names, or -1.
  int OpenForReading(std::string_view windows_path) {
    // O_NONBLOCK: a FIFO must not hang the caller; it is refused after.
    return AtFile(windows_path, [](const std::string& host) {
      return open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    });
  }

  // The stamp of the regular file the path names, by stat alone.
  bool StampOf(std::string_view windows_path, TFileSystem::TStamp* stamp) {
    struct stat st;
    errno = 0;
    const int found = AtFile(windows_path, [&st](const std::string& host) {
      return stat(host.c_str(), &st);
    });
    if (found < 0) {
      if (errno == 0) errno = ENOENT;
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    *stamp = StampOfStat(st);
    return true;
  }

  // The stamp of the folder the path names, by stat alone.
  bool FolderStampOf(std::string_view windows_path,
                     TFileSystem::TStamp* stamp) {
    struct stat st;
    errno = 0;
    auto stat_at = [&st](const std::string& host) {
      return stat(host.c_str(), &st);
    };
    int found;
    if (windows_path.size() >= 4 && IsTidyWinPath(windows_path)) {
      // The engine's own paths are tidy: AtFile tries them as spelled
      // before anything is split, and knows their drive.
      found = AtFile(windows_path, stat_at);
    } else {
      TWinPath path = Absolute(windows_path);
      const std::string* root = Root(path.drive);
      if (root == nullptr || HasNul(path)) {
        errno = ENOENT;
        return false;
      }
      found = path.parts.empty() ? stat(root->c_str(), &st)
                                 : AtFile(windows_path, stat_at);
    }
    if (found < 0) {
      if (errno == 0 || errno == ENOSYS) errno = ENOENT;
      return false;
    }
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    *stamp = StampOfStat(st);
    return true;
  }

  // Calls `open_host` (open or stat: -1 with errno on failure) on the host
  // path of the file the path names, spelled as the listings spell it or
  // as given, and gives its result, or -1.
  template <typename TOpen>
  int AtFile(std::string_view windows_path, const TOpen& open_host) {
    // A path in tidy form, as the engine passes those it found, names the
    // file spelled as written when there is one: tried before anything is
    // split or looked up.
    if (TidyLexicalHostPath(windows_path, &lexical_)) {
      const int fd = open_host(lexical_);
      if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
    }
    TWinPath path = Absolute(windows_path);
    if (path.parts.empty() || HasNul(path)) return -1;
    const std::string* root = Root(path.drive);
    if (!root) return -1;
    // The spelling the listings give, or "" when they have no such file.
    auto listed = [&](TDirCache::TDir* dir) -> std::string {
      if (!dir) return "";
      std::optional<TDirCache::TEntry> entry =
          cache_.Lookup(dir, path.parts.back());
      return entry ? JoinHostPath(cache_.HostPath(dir), entry->name) : "";
    };
    // A folder listed already, as the last lookup left it, usually spells
    // the name (a probe has just found the file), which spares an open that
    // fails whenever the name is spelled otherwise on disk. When that
    // spelling fails, the path as given names the file if it exists so
    // spelled: an exact match wins at every level. Only when both fail are
    // the listings brought up to date and asked again.
    std::string host = mapper_.ToHostPathLexical(path);
    std::string spelled = listed(CachedParentDir(path));
    if (!spelled.empty()) {
      int fd = open_host(spelled);
      if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
    }
    if (spelled != host) {
      int fd = open_host(host);
      if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) return fd;
    }
    cache_.Sync();
    spelled = listed(ParentDir(path, *root));
    if (spelled.empty() || spelled == host) return -1;
    return open_host(spelled);
  }

  TWriteResult WriteFile(std::string_view windows_path,
                         std::string_view contents,
                         const TFileSystem::TWriteOptions& options,
                         TFileSystem::TPreparedWrite* prepared = nullptr) {
    TWinPath path = Absolute(windows_path);
    if (path.parts.empty()) return Failed(EISDIR);
    if (HasNul(path)) return Failed(EINVAL);
    const std::string* root = Root(path.drive);
    if (!root) return Failed(ENOENT);
    cache_.Sync();
    TDirCache::TDir* dir = ParentDir(path, *root);
    if (!dir) return Failed(ENOENT);
    // A file that matches ignoring case is replaced and keeps its spelling.
    std::optional<TDirCache::TEntry> entry =
        cache_.Lookup(dir, path.parts.back());
    std::string target = JoinHostPath(cache_.HostPath(dir),
                                      entry ? entry->name : path.parts.back());
    if (!options.replace_link) {
      target = FollowLinks(target);
      if (target.empty()) return Failed(ELOOP);
    }
    if (prepared) {
      return PrepareFile(target, contents, options, false, prepared);
    }
    return ReplaceFile(target, contents, options);
  }

  void SetCurrentDir(std::string_view windows_path) {
    if (windows_path.find_first_not_of(' ') == std::string_view::npos) {
      throw EInOutError(kPathNotFound);
    }
    TWinPath path = Absolute(windows_path);
    const std::string* root = Root(path.drive);
    if (!root || HasNul(path)) throw EInOutError(kPathNotFound);
    cwd_epoch_ = 0;
    synced_epoch_ = 0;
    cache_.Sync();
    std::string host = cache_.Spell(*root, path.parts);
    if (chdir(host.c_str()) == 0) return;
    int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      // Only the last component decides between "file not found" and "not a
      // directory"; a failure above it is "path not found".
      struct stat st;
      bool parent_is_dir = !path.parts.empty() &&
                           stat(ParentOf(host).c_str(), &st) == 0 &&
                           S_ISDIR(st.st_mode);
      if (!parent_is_dir) throw EInOutError(kPathNotFound);
    }
    throw EInOutError(WinErrorOf(error));
  }

  // The host path of a file's absolute Windows path that is tidy already
  // (IsTidyWinPath), spelled as written; false for any other path, which
  // must be tidied first.
  bool TidyLexicalHostPath(std::string_view path, std::string* host) {
    // A drive root is no file.
    if (path.size() < 4 || !IsTidyWinPath(path)) return false;
    const std::string* root = Root(path[0]);
    if (!root) return false;
    host->assign(*root);
    if (host->empty() || host->back() != '/') host->push_back('/');
    const size_t start = host->size();
    host->append(path.substr(3));
    // Called for every stat of a walk: the separators found by memchr.
    char* at = host->data() + start;
    char* const end = host->data() + host->size();
    while ((at = static_cast<char*>(std::memchr(at, '\\', end - at))))
      *at++ = '/';
    return true;
  }

  // Stats the tidy path `windows_path` as spelled, following links; false
  // when it is not tidy or nothing is there so spelled.
  bool LexicalStat(std::string_view windows_path, struct stat* st) {
    return TidyLexicalHostPath(windows_path, &lexical_) &&
           stat(lexical_.c_str(), st) == 0;
  }

  // The host path spelled as `windows_path` is, with no folder asked; ""
  // for a path on no drive.
  std::string LexicalHostPath(std::string_view windows_path) {
    if (TidyLexicalHostPath(windows_path, &lexical_)) return lexical_;
    TWinPath path = Absolute(windows_path);
    if (!Root(path.drive) || HasNul(path)) return "";
    return mapper_.ToHostPathLexical(path);
  }

  std::string ToHostPath(std::string_view windows_path) {
    // A tidy path that exists as spelled is meant so (an exact match wins
    // at every level): nothing needs splitting or listing.
    struct stat st;
    const bool tidy = TidyLexicalHostPath(windows_path, &lexical_);
    if (tidy && lstat(lexical_.c_str(), &st) == 0) return lexical_;
    TWinPath path = Absolute(windows_path);
    const std::string* root = Root(path.drive);
    if (!root || HasNul(path)) return "";
    SyncUnlessSteady();
    if (!tidy && !path.parts.empty() && !CachedParentDir(path)) {
      // Spelled as written when it exists so: an exact match wins at every
      // level, and no folder on the way needs listing.
      std::string host = mapper_.ToHostPathLexical(path);
      if (lstat(host.c_str(), &st) == 0) return host;
    }
    return cache_.Spell(*root, path.parts);
  }

  std::string FromHostPath(std::string_view host_path) {
    if (!host_path.empty() && host_path.front() == '/') {
      return mapper_.FromHostPath(host_path).ToString();
    }
    return mapper_.FromHostPath(JoinHostPath(HostCurrentDir(), host_path))
        .ToString();
  }

 private:
  void MakeDefaultC() {
    // Folders above it are private data folders (as XDG wants them made);
    // the drive itself is an ordinary folder.
    std::string path;
    size_t start = 1;
    while (start <= default_c_folder_.size()) {
      size_t end = default_c_folder_.find('/', start);
      if (end == std::string::npos) end = default_c_folder_.size();
      path = default_c_folder_.substr(0, end);
      if (end > start) {
        mkdir(path.c_str(), end == default_c_folder_.size() ? 0777 : 0700);
      }
      start = end + 1;
    }
    mkdir(JoinHostPath(default_c_folder_, "WINDOWS").c_str(), 0777);
  }

  TPathMapper mapper_;
  std::string default_c_folder_;
  bool c_ready_ = false;
  std::array<std::optional<std::string>, 26> roots_;
  TDirCache cache_;
  // The current directory as last read in a steady run, and that run's
  // epoch; the epoch of the last Sync in one (0: none).
  TWinPath cwd_;
  uint64_t cwd_epoch_ = 0;
  uint64_t synced_epoch_ = 0;
  std::string lexical_;  // AtFile's, kept for its capacity
  std::string key_;      // scratch for walk keys
  std::vector<TDirCache::TEntryView> listing_;  // scratch for ListFolder
  std::string text_;                            // scratch for tidy paths
};

TDiskFileSystem::TDiskFileSystem(TPathMapper mapper,
                                 std::string default_c_folder)
    : impl_(std::make_unique<Impl>(std::move(mapper),
                                   std::move(default_c_folder))) {}

TDiskFileSystem::~TDiskFileSystem() = default;

std::unique_ptr<TDiskFileSystem> TDiskFileSystem::FromEnvironment() {
  std::string c_folder;
  TPathMapper mapper = TPathMapper::FromEnvironment(&c_folder);
  return std::make_unique<TDiskFileSystem>(std::move(mapper), c_folder);
}

std::unique_ptr<TFileProbe> TDiskFileSystem::NewProbe() {
  return impl_->NewProbe();
}

bool TDiskFileSystem::ListFolder(std::string_view windows_path,
                                 std::vector<TFolderEntry>* entries) {
  return impl_->ListFolder(windows_path, entries, true);
}

bool TDiskFileSystem::ListFolderLinksUnresolved(
    std::string_view windows_path, std::vector<TFolderEntry>* entries) {
  return impl_->ListFolder(windows_path, entries, false);
}

bool TDiskFileSystem::ReadFile(std::string_view windows_path,
                               std::string* contents) {
  TStamp fresh;
  return impl_->ReadFileIfChanged(windows_path, &fresh, contents) ==
         TReadResult::kRead;
}

TFileSystem::TReadResult TDiskFileSystem::ReadFileIfChanged(
    std::string_view windows_path, TStamp* stamp, std::string* contents) {
  return impl_->ReadFileIfChanged(windows_path, stamp, contents);
}

bool TDiskFileSystem::StampOf(std::string_view windows_path, TStamp* stamp) {
  return impl_->StampOf(windows_path, stamp);
}

bool TDiskFileSystem::FolderStampOf(std::string_view windows_path,
                                    TStamp* stamp) {
  return impl_->FolderStampOf(windows_path, stamp);
}

TFileSystem::TReadResult TDiskFileSystem::ReadFileUpTo(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    std::string* contents) {
  return impl_->ReadFileIfChanged(windows_path, stamp, contents,
                                  std::max<int64_t>(max_size, 0));
}

TFileSystem::TReadResult TDiskFileSystem::ReadFileInto(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    TReadBuffer* buffer) {
  TBufferTarget target{buffer};
  return impl_->ReadInto(windows_path, stamp, std::max<int64_t>(max_size, 0),
                         target);
}

std::string TDiskFileSystem::RealPath(std::string_view windows_path) {
  const std::string host = impl_->ToHostPath(windows_path);
  if (host.empty()) return std::string(windows_path);
  char* real = realpath(host.c_str(), nullptr);
  if (!real) return impl_->FromHostPath(host);
  std::string result = impl_->FromHostPath(real);
  free(real);
  return result;
}

void TDiskFileSystem::WillRead(std::string_view windows_path) {
  int fd = impl_->OpenForReading(windows_path);
  if (fd < 0) return;
  posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  close(fd);
}

bool TDiskFileSystem::WriteFile(std::string_view windows_path,
                                std::string_view contents) {
  TWriteResult result = impl_->WriteFile(windows_path, contents, {});
  errno = result.error;
  return result.status == TWriteStatus::kWritten;
}

TFileSystem::TWriteResult TDiskFileSystem::PrepareWrite(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options, TPreparedWrite* prepared) {
  *prepared = TPreparedWrite();
  return impl_->WriteFile(windows_path, contents, options, prepared);
}

std::vector<TFileSystem::TWriteResult> TDiskFileSystem::CommitWrites(
    const std::vector<TPreparedWrite>& prepared) {
  // One flush per file system for all the new files: far cheaper than one
  // per file, and just as safe, as none is in place before it.
  std::set<dev_t> synced;
  for (const TPreparedWrite& p : prepared) {
    struct stat st;
    if (p.temp.empty() || stat(p.temp.c_str(), &st) != 0 ||
        !synced.insert(st.st_dev).second) {
      continue;
    }
    int fd = open(p.temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      [[maybe_unused]] int ignored = syncfs(fd);
      close(fd);
    }
  }
  std::vector<TWriteResult> results;
  std::set<std::string> folders;
  for (const TPreparedWrite& p : prepared) {
    if (p.temp.empty()) {
      results.push_back(Failed(EINVAL));
      continue;
    }
    results.push_back(CommitFile(p));
    if (results.back().status == TWriteStatus::kWritten)
      folders.insert(ParentOf(p.target));
  }
  for (const std::string& folder : folders) SyncFolder(folder);
  return results;
}

void TDiskFileSystem::DiscardWrites(
    const std::vector<TPreparedWrite>& prepared) {
  for (const TPreparedWrite& p : prepared) {
    if (!p.temp.empty()) unlink(p.temp.c_str());
  }
}

TFileSystem::TWriteResult TDiskFileSystem::WriteFileWith(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options) {
  return impl_->WriteFile(windows_path, contents, options);
}

bool TDiskFileSystem::FileExistsAsSpelled(std::string_view windows_path) {
  std::string host = impl_->LexicalHostPath(windows_path);
  struct stat st;
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool TDiskFileSystem::FolderExists(std::string_view windows_path) {
  struct stat st;
  // Spelled as written when it exists so: the one stat answers.
  if (impl_->LexicalStat(windows_path, &st)) return S_ISDIR(st.st_mode);
  std::string host = impl_->ToHostPath(windows_path);
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool TDiskFileSystem::ListSubfolders(std::string_view windows_path,
                                     std::vector<std::string>* names) {
  names->clear();
  std::string host = impl_->ToHostPath(windows_path);
  DIR* dir = host.empty() ? nullptr : opendir(host.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool folder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st;
      folder = stat(JoinHostPath(host, name).c_str(), &st) == 0 &&
               S_ISDIR(st.st_mode);
    }
    if (folder) names->emplace_back(name);
  }
  closedir(dir);
  return true;
}

std::string TDiskFileSystem::GetCurrentDir() {
  return impl_->CurrentDir().ToString();
}

void TDiskFileSystem::SetCurrentDir(std::string_view windows_path) {
  impl_->SetCurrentDir(windows_path);
}

std::string TDiskFileSystem::FromHostPath(std::string_view host_path) {
  return impl_->FromHostPath(host_path);
}

std::string TDiskFileSystem::ToHostPath(std::string_view windows_path) {
  return impl_->ToHostPath(windows_path);
}

}  // namespace tarnwick
