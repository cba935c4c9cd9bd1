#include "platform/disk_file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/dir_cache.h"
#include "platform/errors.h"
#include "platform/progress.h"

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

// Writes `contents` to a new file beside `target` and renames it over
// `target`, which is a regular file or missing; see WriteFile.
bool ReplaceFile(const std::string& target, std::string_view contents) {
  static unsigned long counter = 0;
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && (!S_ISREG(old.st_mode) ||
                 faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
    return false;
  }
  std::string folder = ParentOf(target);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return false;
  }
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = JoinHostPath(folder, ".tarnwick-" + std::to_string(getpid()) + "-" +
                                    std::to_string(++counter) + ".tmp");
    // A new file gets 0666 less the umask, as any newly made file does.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
              exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  if (exists) {
    // Best effort: only root may give a file away. The mode comes after,
    // as a change of owner drops the set-id bits.
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
      [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
    }
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  }
  ok = ok && WriteAll(fd, contents);
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// The whole of an open regular file; false on a read error.
bool ReadAll(int fd, off_t size, std::string* contents) {
  // One byte more than expected, so that the usual read ends short at the
  // end of the file and needs no second call to see it.
  contents->resize(static_cast<size_t>(size) + 1);
  size_t got = 0;
  for (;;) {
    if (got == contents->size()) contents->resize(contents->size() * 2);
    ssize_t n = read(fd, contents->data() + got, contents->size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
    bool short_read = got < contents->size();
    // Files of /proc report size 0 and deliver short reads: only trust a
    // short read at the size fstat gave.
    if (n == 0 ||
        (short_read && size > 0 && got == static_cast<size_t>(size))) {
      break;
    }
  }
  contents->resize(got);
  return true;
}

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

  TFileSystem::TReadResult ReadFileIfChanged(std::string_view windows_path,
                                             TFileSystem::TStamp* stamp,
                                             std::string* contents) {
    using TReadResult = TFileSystem::TReadResult;
    int fd = OpenForReading(windows_path);
    if (fd < 0) {
      contents->clear();
      return TReadResult::kFailed;
    }
    struct stat st;
    TReadResult result = TReadResult::kFailed;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      TFileSystem::TStamp now;
      now.device = st.st_dev;
      now.inode = st.st_ino;
      now.size = st.st_size;
      now.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                     st.st_mtim.tv_nsec;
      if (now == *stamp) {
        result = TReadResult::kUnchanged;
      } else if (ReadAll(fd, st.st_size, contents)) {
        *stamp = now;
        result = TReadResult::kRead;
      }
    }
    close(fd);
    if (result == TReadResult::kFailed) contents->clear();
    return result;
  }

  // An open descriptor for the file the path names, or -1.
  int OpenForReading(std::string_view windows_path) {
    TWinPath path = Absolute(windows_path);
    if (path.parts.empty() || HasNul(path)) return -1;
    const std::string* root = Root(path.drive);
    if (!root) return -1;
    // O_NONBLOCK: a FIFO must not hang the caller; it is refused after.
    auto open_host = [](const std::string& host) {
      return open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    };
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

  bool WriteFile(std::string_view windows_path, std::string_view contents) {
    TWinPath path = Absolute(windows_path);
    if (path.parts.empty() || HasNul(path)) return false;
    const std::string* root = Root(path.drive);
    if (!root) return false;
    cache_.Sync();
    TDirCache::TDir* dir = ParentDir(path, *root);
    if (!dir) return false;
    // A file that matches ignoring case is replaced and keeps its spelling.
    std::optional<TDirCache::TEntry> entry =
        cache_.Lookup(dir, path.parts.back());
    std::string target = JoinHostPath(cache_.HostPath(dir),
                                      entry ? entry->name : path.parts.back());
    std::string real = FollowLinks(target);
    return !real.empty() && ReplaceFile(real, contents);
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

  std::string ToHostPath(std::string_view windows_path) {
    TWinPath path = Absolute(windows_path);
    const std::string* root = Root(path.drive);
    if (!root || HasNul(path)) return "";
    SyncUnlessSteady();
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
  std::string key_;   // scratch for walk keys
  std::string text_;  // scratch for tidy paths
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

void TDiskFileSystem::WillRead(std::string_view windows_path) {
  int fd = impl_->OpenForReading(windows_path);
  if (fd < 0) return;
  posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
  close(fd);
}

bool TDiskFileSystem::WriteFile(std::string_view windows_path,
                                std::string_view contents) {
  return impl_->WriteFile(windows_path, contents);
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
