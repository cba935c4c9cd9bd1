// An in-memory file system for tests. Paths are tidied like real Windows
// paths and matched ignoring letter case; folders exist when created with
// AddDir or when a file lies below them. Every drive exists. Each name
// keeps the spelling it was added with, which ListFolder gives, so that
// lookups that care about the exact spelling can be tested; two names
// that differ only in letter case are one name.
#ifndef TARNWICK_PLATFORM_MEM_FILE_SYSTEM_H_
#define TARNWICK_PLATFORM_MEM_FILE_SYSTEM_H_

#include <map>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/path_mapper.h"

namespace tarnwick {

class TMemFileSystem : public TFileSystem {
 public:
  // Starts with the current directory `current_dir` ("Z:\" by default).
  explicit TMemFileSystem(std::string_view current_dir = "Z:\\");

  void AddFile(std::string_view windows_path, std::string contents);
  void AddDir(std::string_view windows_path);
  // A file that exists but cannot be read, as with no permission.
  void AddUnreadableFile(std::string_view windows_path);
  // Makes every later write fail as a full disk does (ENOSPC).
  void SetWritable(bool writable) { writable_ = writable; }
  // The contents of a file, or nullptr when there is none.
  const std::string* Contents(std::string_view windows_path) const;
  // Reads that delivered contents; an unchanged file skipped is not one.
  int ReadCount() const { return read_count_; }

  std::unique_ptr<TFileProbe> NewProbe() override;
  bool ListFolder(std::string_view windows_path,
                  std::vector<TFolderEntry>* entries) override;
  bool ReadFile(std::string_view windows_path, std::string* contents) override;
  TReadResult ReadFileIfChanged(std::string_view windows_path, TStamp* stamp,
                                std::string* contents) override;
  // Not a read: ReadCount stays as it is.
  bool StampOf(std::string_view windows_path, TStamp* stamp) override;
  // A hash of the folder's listing: it changes with every name added.
  bool FolderStampOf(std::string_view windows_path, TStamp* stamp) override;
  bool WriteFile(std::string_view windows_path,
                 std::string_view contents) override;
  std::string GetCurrentDir() override { return current_dir_.ToString(); }
  void SetCurrentDir(std::string_view windows_path) override;
  std::string FromHostPath(std::string_view host_path) override;
  std::string ToHostPath(std::string_view windows_path) override;

  bool IsFile(std::string_view windows_path) const;
  bool IsDir(const TWinPath& path) const;

 private:
  std::string Key(std::string_view windows_path) const;
  static std::string KeyOf(const TWinPath& path);
  TStamp StampOfKey(const std::string& key, const std::string& contents);
  // Records the spelling of `path` (tidy); `replace`: also when known.
  void Spell(std::string_view windows_path, bool replace);

  TWinPath current_dir_;
  std::map<std::string, std::string> files_;  // by upper-cased path
  std::set<std::string> unreadable_;
  std::set<std::string> dirs_;
  // The path as added or first written, by upper-cased path.
  std::map<std::string, std::string> spelled_;
  bool writable_ = true;
  int read_count_ = 0;
  // Bumped by every change, so that a changed file's stamp differs.
  std::map<std::string, int64_t> versions_;
  int64_t version_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_MEM_FILE_SYSTEM_H_
