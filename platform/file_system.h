// The file system as the add-in sees it: Windows path strings
// ("Z:\home\me\App.dpr", "..\lib", "\src") naming files on the host.
//
// TFileSystem is the narrow interface every layer above uses. The real one
// (TDiskFileSystem) maps paths onto the Linux file system; TMemFileSystem is
// an in-memory fake for tests. The process has one current instance, reached
// through FileSystem(); it lives until the process ends, and a test may put
// its own in place with TScopedFileSystem.
//
// Thread-compatible: the add-in runs on one thread.
#ifndef TARNWICK_PLATFORM_FILE_SYSTEM_H_
#define TARNWICK_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

class TReadBuffer;

// One consistent look at the file system for a burst of existence tests,
// such as trying every candidate of one unit name. Changes made on disk are
// noticed from the next probe on. Owned by the caller; must not outlive the
// file system that made it.
class TFileProbe {
 public:
  virtual ~TFileProbe() = default;
  // True when `windows_path` names an existing regular file (a symbolic link
  // to one counts; a directory does not).
  virtual bool IsFile(std::string_view windows_path) = 0;
  // The current directory when the probe was made, in Windows form.
  virtual std::string CurrentDir() const = 0;
};

// One name in a folder, spelled as the folder holds it.
struct TFolderEntry {
  enum class TKind {
    kFile,    // a regular file, or a symbolic link to one
    kFolder,  // a folder, or a symbolic link to one
    kOther,   // anything else: a device, a FIFO, a dangling link
    // A symbolic link not followed yet, or a name whose kind the listing
    // did not tell: only ListFolderLinksUnresolved gives it. Asking
    // FileExists or FolderExists for it tells what it names.
    kLink,
  };
  std::string name;
  TKind kind = TKind::kOther;
};

class TFileSystem {
 public:
  virtual ~TFileSystem() = default;

  virtual std::unique_ptr<TFileProbe> NewProbe() = 0;
  bool FileExists(std::string_view windows_path) {
    return NewProbe()->IsFile(windows_path);
  }
  // Whether a regular file is there spelled exactly so, every component:
  // how a compiler looks for its own files on a system whose names tell
  // letter case apart. By default, as FileExists.
  virtual bool FileExistsAsSpelled(std::string_view windows_path) {
    return FileExists(windows_path);
  }

  // Lists the folder `windows_path` into `*entries` (replacing what they
  // held), in no particular order: the names as spelled there, so that a
  // caller can tell names that match exactly from those that match only
  // ignoring case. The folder's own components match ignoring case, as in
  // every other call. Sees the changes a new probe would see. False when
  // there is no such folder or it cannot be listed, and by default: a file
  // system that cannot list leaves its callers to ask by name.
  virtual bool ListFolder(std::string_view windows_path,
                          std::vector<TFolderEntry>* entries);
  // ListFolder, except that a symbolic link may be given as kLink rather
  // than as what it names: a folder of hundreds of links (Debian's unit
  // folders) then costs no system call for each, for a caller that asks
  // about the few names it needs. By default, as ListFolder.
  virtual bool ListFolderLinksUnresolved(std::string_view windows_path,
                                         std::vector<TFolderEntry>* entries) {
    return ListFolder(windows_path, entries);
  }

  // Reads the whole file into `contents`. False when it cannot be opened or
  // read (missing, a directory, no permission); `contents` is then empty.
  virtual bool ReadFile(std::string_view windows_path,
                        std::string* contents) = 0;

  // What tells one version of a file's contents from another: while the
  // stamp is equal, the contents are too.
  struct TStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;  // no file has this size: a fresh stamp never matches
    int64_t mtime_ns = 0;
    bool operator==(const TStamp&) const = default;
  };
  enum class TReadResult { kFailed, kUnchanged, kRead };
  // Reads the file like ReadFile unless its stamp still equals `*stamp`:
  // then it reads nothing and returns kUnchanged. After kRead, `*stamp` is
  // the stamp of what was read; after kFailed, `contents` is empty.
  virtual TReadResult ReadFileIfChanged(std::string_view windows_path,
                                        TStamp* stamp,
                                        std::string* contents) = 0;

  // ReadFileIfChanged for a file of at most `max_size` bytes. A larger one
  // is kFailed with errno EFBIG and costs no memory: its size is known
  // before anything is read, and a file that grows meanwhile is cut off
  // one byte past the limit. This default reads the file first and checks
  // after, which suits file systems held in memory anyway.
  virtual TReadResult ReadFileUpTo(std::string_view windows_path,
                                   int64_t max_size, TStamp* stamp,
                                   std::string* contents);

  // ReadFileUpTo into `*buffer`, which a file system that reads from disk
  // fills without clearing it first: one buffer kept for file after file
  // costs no zero-filling and no fresh pages. After kFailed the buffer
  // holds no text. This default reads with ReadFileUpTo and hands the
  // string over.
  virtual TReadResult ReadFileInto(std::string_view windows_path,
                                   int64_t max_size, TStamp* stamp,
                                   TReadBuffer* buffer);

  // The stamp a read of the file would give now, into `*stamp`, found
  // without opening or reading the file: what a cache checks before it
  // trusts what it kept. False, with errno telling why, when there is no
  // such regular file. This default reads the file, which suits file
  // systems held in memory.
  virtual bool StampOf(std::string_view windows_path, TStamp* stamp);

  // The same for a folder: its stamp changes whenever a name is added to
  // it, taken from it or renamed in it (not when a file in it changes).
  // False with errno ENOENT (or ENOTDIR) when there is no such folder, and
  // with ENOSYS when this file system cannot tell, as by default: a cache
  // of what a folder holds must then not be kept.
  virtual bool FolderStampOf(std::string_view windows_path, TStamp* stamp);

  // Tells the system that the file will be read soon, so that it can start
  // reading it from the disk meanwhile. Only a hint: nothing happens when
  // the file cannot be opened, and by default nothing at all.
  virtual void WillRead(std::string_view /*windows_path*/) {}

  // Replaces the file's contents atomically: either the old contents or the
  // new ones are there afterwards, never a mix, also after a power cut. A
  // symbolic link is written through, and a file with several hard links
  // is split from them. False, with errno telling why, when the file cannot
  // be created or written; the old file is then untouched.
  virtual bool WriteFile(std::string_view windows_path,
                         std::string_view contents) = 0;

  // What WriteFileWith may do besides what WriteFile does.
  struct TWriteOptions {
    // The program's own files (caches, lists) replace a symbolic link by a
    // file rather than write to whatever the link names.
    bool replace_link = false;
    // False: a file with more than one hard link is refused (kHardLinked)
    // rather than split from its other names.
    bool break_hard_links = true;
    // When set, the file must still have this stamp right before it is
    // replaced (kChanged otherwise): nobody else changed it meanwhile.
    const TStamp* expect = nullptr;
    // False: the new version is not flushed to the disk, which a power cut
    // may then lose (or leave half written): for a cache that checks what
    // it reads, and would rather be fast.
    bool durable = true;
  };
  enum class TWriteStatus { kWritten, kFailed, kHardLinked, kChanged };
  struct TWriteResult {
    TWriteStatus status = TWriteStatus::kWritten;
    int error = 0;  // the errno of kFailed
  };
  // WriteFile with `options`. This default knows no links nor stamps and
  // only writes.
  virtual TWriteResult WriteFileWith(std::string_view windows_path,
                                     std::string_view contents,
                                     const TWriteOptions& options);

  // Many files at once, as durable as WriteFileWith one by one but with
  // one flush to disk for all: PrepareWrite writes a file's new version
  // beside it (kWritten: prepared; any other result is final), and
  // CommitWrites flushes every prepared version, then puts each in place,
  // giving each one's final result in order. Until then every file is as
  // it was; a crash leaves only temporary files beside them. These
  // defaults write at once.
  struct TPreparedWrite {
    std::string temp;  // host paths; empty when written at once
    std::string target;
    std::optional<TStamp> expect;
  };
  virtual TWriteResult PrepareWrite(std::string_view windows_path,
                                    std::string_view contents,
                                    const TWriteOptions& options,
                                    TPreparedWrite* prepared);
  virtual std::vector<TWriteResult> CommitWrites(
      const std::vector<TPreparedWrite>& prepared);
  // Drops prepared versions instead of committing them: their files stay
  // as they were and the temporary files go. A change that must reach
  // every file or none uses it when one of them cannot be prepared. This
  // default has nothing to drop, as its PrepareWrite wrote at once.
  virtual void DiscardWrites(const std::vector<TPreparedWrite>& prepared);

  // True when `windows_path` names an existing folder (a symbolic link to
  // one counts). By default: when ListFolder can list it.
  virtual bool FolderExists(std::string_view windows_path);
  // The names of the folders directly inside `windows_path` (links to
  // folders counted), as spelled there and in the order the host lists
  // them, which a "*" in fpc's search paths follows. By default
  // ListFolder's folders in its order. False when it cannot be listed.
  virtual bool ListSubfolders(std::string_view windows_path,
                              std::vector<std::string>* names);

  // The path of what `windows_path` names once every symbolic link on the
  // way is followed: where a write to it lands. A path that does not exist
  // gives itself, as the host spells it. This default, for file systems
  // without links, gives the path as it is.
  virtual std::string RealPath(std::string_view windows_path) {
    return std::string(windows_path);
  }

  // The process's current directory in Windows form ("Z:\home\me").
  virtual std::string GetCurrentDir() = 0;
  // Makes `windows_path` the current directory. Throws EInOutError with the
  // Windows error code of the failure; the directory is then unchanged.
  virtual void SetCurrentDir(std::string_view windows_path) = 0;

  // The Windows form of a host path ("/home/me" -> "Z:\home\me").
  virtual std::string FromHostPath(std::string_view host_path) = 0;
  // The host path a Windows path names, matched ignoring letter case where
  // its components exist; empty when its drive is unknown.
  virtual std::string ToHostPath(std::string_view windows_path) = 0;
};

// The process's current file system. Never null.
TFileSystem& FileSystem();

// Another file system over the same files as FileSystem(), for a thread of
// its own (a file system is used from one thread); null when the current
// one is not the process's disk (a test's, put in place).
std::unique_ptr<TFileSystem> NewThreadFileSystem();

// Puts `fs` in place as the current file system for the object's lifetime.
class TScopedFileSystem {
 public:
  explicit TScopedFileSystem(TFileSystem* fs);
  ~TScopedFileSystem();
  TScopedFileSystem(const TScopedFileSystem&) = delete;
  TScopedFileSystem& operator=(const TScopedFileSystem&) = delete;

 private:
  TFileSystem* previous_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_FILE_SYSTEM_H_
