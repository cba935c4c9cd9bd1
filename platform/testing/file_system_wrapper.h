// Test helper: a file system that passes every call on to another one,
// counting the reads and the writes, and failing the writes of one file
// when asked to, as a file in a read-only folder does (whoever runs the
// test). The wrapped file system must outlive it.
#ifndef TARNWICK_PLATFORM_TESTING_FILE_SYSTEM_WRAPPER_H_
#define TARNWICK_PLATFORM_TESTING_FILE_SYSTEM_WRAPPER_H_

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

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
  bool ReadFile(std::string_view path, std::string* contents) override {
    ++reads;
    return wrapped_.ReadFile(path, contents);
  }
  TReadResult ReadFileIfChanged(std::string_view path, TStamp* stamp,
                                std::string* contents) override {
    ++reads;
    return wrapped_.ReadFileIfChanged(path, stamp, contents);
  }
  bool WriteFile(std::string_view path, std::string_view contents) override {
    ++writes;
    if (path != unwritable_) return wrapped_.WriteFile(path, contents);
    errno = ENOSPC;  // as a full disk fails
    return false;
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

  int reads = 0;
  int writes = 0;

 private:
  TFileSystem& wrapped_;
  std::string unwritable_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TESTING_FILE_SYSTEM_WRAPPER_H_
