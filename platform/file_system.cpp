#include "platform/file_system.h"

#include <cerrno>
#include <memory>

#include "platform/disk_file_system.h"
#include "platform/read_buffer.h"

namespace tarnwick {

namespace {
TFileSystem*& Current() {
  static TFileSystem* current = nullptr;
  return current;
}

TDiskFileSystem*& Disk() {
  static TDiskFileSystem* disk = nullptr;
  return disk;
}
}  // namespace

TFileSystem& FileSystem() {
  if (!Current()) {
    // Made on first use. As a static it goes only after the add-in's
    // shutdown steps have closed its windows, and with the library: an
    // unloaded library leaves nothing behind.
    static std::unique_ptr<TDiskFileSystem> disk =
        TDiskFileSystem::FromEnvironment();
    Disk() = disk.get();
    Current() = disk.get();
  }
  return *Current();
}

std::unique_ptr<TFileSystem> NewThreadFileSystem() {
  if (&FileSystem() != Disk()) return nullptr;
  return TDiskFileSystem::FromEnvironment();
}

TFileSystem::TReadResult TFileSystem::ReadFileUpTo(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    std::string* contents) {
  TReadResult result = ReadFileIfChanged(windows_path, stamp, contents);
  if (result != TReadResult::kFailed && stamp->size > max_size) {
    *stamp = TStamp();
    contents->clear();
    errno = EFBIG;
    return TReadResult::kFailed;
  }
  return result;
}

TFileSystem::TReadResult TFileSystem::ReadFileInto(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    TReadBuffer* buffer) {
  std::string contents;
  const TReadResult result =
      ReadFileUpTo(windows_path, max_size, stamp, &contents);
  if (result == TReadResult::kRead) {
    buffer->Adopt(std::move(contents));
  } else if (result == TReadResult::kFailed) {
    buffer->Clear();
  }
  return result;
}

bool TFileSystem::StampOf(std::string_view windows_path, TStamp* stamp) {
  std::string contents;
  *stamp = TStamp();
  return ReadFileIfChanged(windows_path, stamp, &contents) ==
         TReadResult::kRead;
}

bool TFileSystem::FolderStampOf(std::string_view, TStamp* stamp) {
  *stamp = TStamp();
  errno = ENOSYS;
  return false;
}

bool TFileSystem::ListFolder(std::string_view,
                             std::vector<TFolderEntry>* entries) {
  entries->clear();
  return false;
}

TFileSystem::TWriteResult TFileSystem::WriteFileWith(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions&) {
  errno = 0;
  if (WriteFile(windows_path, contents)) return {};
  return {TWriteStatus::kFailed, errno != 0 ? errno : EIO};
}

TFileSystem::TWriteResult TFileSystem::PrepareWrite(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options, TPreparedWrite* prepared) {
  *prepared = TPreparedWrite();
  return WriteFileWith(windows_path, contents, options);
}

std::vector<TFileSystem::TWriteResult> TFileSystem::CommitWrites(
    const std::vector<TPreparedWrite>& prepared) {
  return std::vector<TWriteResult>(prepared.size());
}

void TFileSystem::DiscardWrites(const std::vector<TPreparedWrite>&) {}

bool TFileSystem::FolderExists(std::string_view windows_path) {
  std::vector<TFolderEntry> entries;
  return ListFolder(windows_path, &entries);
}

bool TFileSystem::ListSubfolders(std::string_view windows_path,
                                 std::vector<std::string>* names) {
  names->clear();
  std::vector<TFolderEntry> entries;
  if (!ListFolder(windows_path, &entries)) return false;
  for (TFolderEntry& entry : entries) {
    if (entry.kind == TFolderEntry::TKind::kFolder)
      names->push_back(std::move(entry.name));
  }
  return true;
}

TScopedFileSystem::TScopedFileSystem(TFileSystem* fs) : previous_(Current()) {
  Current() = fs;
}

TScopedFileSystem::~TScopedFileSystem() { Current() = previous_; }

}  // namespace tarnwick
