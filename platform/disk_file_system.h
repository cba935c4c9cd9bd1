// The real file system: Windows paths mapped onto the host through the drive
// table of TPathMapper, each component matched ignoring letter case (an exact
// match wins, otherwise the first name in byte order that matches when both
// are upper-cased).
//
// Directory listings are cached; the cache notices changes through inotify
// (or, where a folder cannot be watched, by its modification time), so a
// probe costs no system call per candidate. Writes are atomic and durable: a
// temporary file in the same folder, flushed to disk, renamed over the old
// one, and the folder flushed after.
#ifndef TARNWICK_PLATFORM_DISK_FILE_SYSTEM_H_
#define TARNWICK_PLATFORM_DISK_FILE_SYSTEM_H_

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/path_mapper.h"

namespace tarnwick {

class TDiskFileSystem : public TFileSystem {
 public:
  // `default_c_folder`, when not empty, is created (with its WINDOWS
  // subfolder) on first use of drive C:.
  TDiskFileSystem(TPathMapper mapper, std::string default_c_folder);
  ~TDiskFileSystem() override;

  // The drive table and C: folder of the process's environment.
  static std::unique_ptr<TDiskFileSystem> FromEnvironment();

  std::unique_ptr<TFileProbe> NewProbe() override;
  bool FileExistsAsSpelled(std::string_view windows_path) override;
  bool ListFolder(std::string_view windows_path,
                  std::vector<TFolderEntry>* entries) override;
  bool ListFolderLinksUnresolved(std::string_view windows_path,
                                 std::vector<TFolderEntry>* entries) override;
  bool ReadFile(std::string_view windows_path, std::string* contents) override;
  TReadResult ReadFileIfChanged(std::string_view windows_path, TStamp* stamp,
                                std::string* contents) override;
  TReadResult ReadFileUpTo(std::string_view windows_path, int64_t max_size,
                           TStamp* stamp, std::string* contents) override;
  TReadResult ReadFileInto(std::string_view windows_path, int64_t max_size,
                           TStamp* stamp, TReadBuffer* buffer) override;
  bool StampOf(std::string_view windows_path, TStamp* stamp) override;
  bool FolderStampOf(std::string_view windows_path, TStamp* stamp) override;
  void WillRead(std::string_view windows_path) override;
  bool WriteFile(std::string_view windows_path,
                 std::string_view contents) override;
  TWriteResult WriteFileWith(std::string_view windows_path,
                             std::string_view contents,
                             const TWriteOptions& options) override;
  TWriteResult PrepareWrite(std::string_view windows_path,
                            std::string_view contents,
                            const TWriteOptions& options,
                            TPreparedWrite* prepared) override;
  std::vector<TWriteResult> CommitWrites(
      const std::vector<TPreparedWrite>& prepared) override;
  void DiscardWrites(const std::vector<TPreparedWrite>& prepared) override;
  // Straight from the host, not through the listing cache: these serve
  // the reading of options, a few calls per run.
  bool FolderExists(std::string_view windows_path) override;
  bool ListSubfolders(std::string_view windows_path,
                      std::vector<std::string>* names) override;
  std::string GetCurrentDir() override;
  void SetCurrentDir(std::string_view windows_path) override;
  std::string FromHostPath(std::string_view host_path) override;
  std::string RealPath(std::string_view windows_path) override;
  std::string ToHostPath(std::string_view windows_path) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_DISK_FILE_SYSTEM_H_
