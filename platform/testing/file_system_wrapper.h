// Test helper: a file system that passes every call on to another one,
// counting the listings, the reads, the stamps asked for and the writes, and
// failing the writes of one file when asked to, as a full disk does (whoever
// runs the test). Every call is passed on, the write variants too, so the
// wrapped system's own handling of links and prepared writes still runs. Tests
// derive from it to step in at one call. The wrapped file system must outlive
// it.
#ifndef TARNWICK_PLATFORM_TESTING_FILE_SYSTEM_WRAPPER_H_
#define TARNWICK_PLATFORM_TESTING_FILE_SYSTEM_WRAPPER_H_

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tarnwick {

class TFileSystemWrapper : public TFileSystem {
 public:
  explicit TFileSystemWrapper(TFileSystem& wrapped) : wrapped_(wrapped) {}

  // Writes of `windows_path` (as the caller spells it) fail from now on.
  void FailWritesOf(std::string windows_path) {
    unwritable_ = std::move(windows_path);
  }

  std::unique_ptr<TFileProbe> NewProbe() override {
    return wrapped_.NewProbe();
  }
  bool FileExistsAsSpelled(std::string_view path) override {
    return wrapped_.FileExistsAsSpelled(path);
  }
  bool ListFolder(std::string_view path,
                  std::vector<TFolderEntry>* entries) override {
    ++listings;
    return wrapped_.ListFolder(path, entries);
  }
  bool ListFolderLinksUnresolved(std::string_view path,
                                 std::vector<TFolderEntry>* entries) override {
    ++listings;
    return wrapped_.ListFolderLinksUnresolved(path, entries);
  }
  bool ReadFile(std::string_view path, std::string* contents) override {
    ++reads;
    return wrapped_.ReadFile(path, contents);
  }
  TReadResult ReadFileIfChanged(std::string_view path, TStamp* stamp,
                                std::string* contents) override {
    ++reads;
    return wrapped_.ReadFileIfChanged(path, stamp, contents);
  }
  TReadResult ReadFileUpTo(std::string_view path, int64_t max_size,
                           TStamp* stamp, std::string* contents) override {
    ++reads;
    return wrapped_.ReadFileUpTo(path, max_size, stamp, contents);
  }
  bool StampOf(std::string_view path, TStamp* stamp) override {
    ++stamps;
    return wrapped_.StampOf(path, stamp);
  }
  bool FolderStampOf(std::string_view path, TStamp* stamp) override {
    ++stamps;
    return wrapped_.FolderStampOf(path, stamp);
  }
  void WillRead(std::string_view path) override { wrapped_.WillRead(path); }
  bool WriteFile(std::string_view path, std::string_view contents) override {
    ++writes;
    if (path != unwritable_) return wrapped_.WriteFile(path, contents);
    errno = ENOSPC;  // as a full disk fails
    return false;
  }
  TWriteResult WriteFileWith(std::string_view path, std::string_view contents,
                             const TWriteOptions& options) override {
    ++writes;
    if (path == unwritable_) return Full();
    return wrapped_.WriteFileWith(path, contents, options);
  }
  TWriteResult PrepareWrite(std::string_view path, std::string_view contents,
                            const TWriteOptions& options,
                            TPreparedWrite* prepared) override {
    ++writes;
    if (path == unwritable_) return Full();
    return wrapped_.PrepareWrite(path, contents, options, prepared);
  }
  std::vector<TWriteResult> CommitWrites(
      const std::vector<TPreparedWrite>& prepared) override {
    return wrapped_.CommitWrites(prepared);
  }
  void DiscardWrites(const std::vector<TPreparedWrite>& prepared) override {
    wrapped_.DiscardWrites(prepared);
  }
  bool FolderExists(std::string_view path) override {
    return wrapped_.FolderExists(path);
  }
  bool ListSubfolders(std::string_view path,
                      std::vector<std::string>* names) override {
    return wrapped_.ListSubfolders(path, names);
  }
  std::string GetCurrentDir() override { return wrapped_.GetCurrentDir(); }
  void SetCurrentDir(std::string_view path) override {
    wrapped_.SetCurrentDir(path);
  }
  std::string FromHostPath(std::string_view path) override {
    return wrapped_.FromHostPath(path);
  }
  std::string ToHostPath(std::string_view path) override {
    return wrapped_.ToHostPath(path);
  }
  std::string RealPath(std::string_view path) override {
    return wrapped_.RealPath(path);
  }

  int reads = 0;
  int stamps = 0;  // StampOf calls: not reads
  int writes = 0;
  int listings = 0;

 private:
  static TWriteResult Full() {
    errno = ENOSPC;
    return {TWriteStatus::kFailed, ENOSPC};
  }

  TFileSystem& wrapped_;
  std::string unwritable_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TESTING_FILE_SYSTEM_WRAPPER_H_
