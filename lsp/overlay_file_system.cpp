#include "lsp/overlay_file_system.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/path_mapper.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// No disk has this device: an open document's stamp never equals a file's.
constexpr uint64_t kOverlayDevice = std::numeric_limits<uint64_t>::max();

// The last component of a Windows path, upper-cased, without the dots
// and blanks that tidying drops from its end; "" when tidying could make
// it another one ("..", ".").
std::string NameKey(std::string_view path) {
  const size_t cut = path.find_last_of("\\/");
  std::string_view name =
      cut == std::string_view::npos ? path : path.substr(cut + 1);
  if (cut == std::string_view::npos && name.size() >= 2 && name[1] == ':')
    name.remove_prefix(2);
  while (!name.empty() && (name.back() == '.' || name.back() == ' '))
    name.remove_suffix(1);
  return UpperCase(name);
}

}  // namespace

class TOverlayProbe : public TFileProbe {
 public:
  TOverlayProbe(TOverlayFileSystem& fs, std::unique_ptr<TFileProbe> base)
      : fs_(fs), base_(std::move(base)) {}
  bool IsFile(std::string_view windows_path) override {
    return fs_.Find(windows_path, base_.get()) != nullptr ||
           base_->IsFile(windows_path);
  }
  std::string CurrentDir() const override { return base_->CurrentDir(); }

 private:
  TOverlayFileSystem& fs_;
  std::unique_ptr<TFileProbe> base_;
};

std::string TOverlayFileSystem::Tidy(std::string_view windows_path) {
  // An absolute path needs no current directory (asking costs a call).
  const bool absolute = windows_path.size() >= 3 && windows_path[1] == ':' &&
                        (windows_path[2] == '\\' || windows_path[2] == '/');
  const TWinPath current =
      absolute ? TWinPath{}
               : NormalizeWinPath(base_.GetCurrentDir(), TWinPath{});
  return NormalizeWinPath(windows_path, current).ToString();
}

void TOverlayFileSystem::Put(std::string_view windows_path, std::string text) {
  const std::string path = Tidy(windows_path);
  std::vector<TEntry>& same = entries_[UpperCase(path)];
  TEntry* entry = nullptr;
  for (TEntry& e : same) {
    if (e.path == path) entry = &e;
  }
  if (entry == nullptr) {
    same.push_back(TEntry{path, base_.ToHostPath(path), "", TStamp{}});
    entry = &same.back();
    ++names_[NameKey(path)];
  }
  entry->text = std::move(text);
  ++serial_;
  entry->stamp.device = kOverlayDevice;
  entry->stamp.inode = static_cast<uint64_t>(serial_);
  entry->stamp.size = static_cast<int64_t>(entry->text.size());
  entry->stamp.mtime_ns = serial_;
}

void TOverlayFileSystem::Remove(std::string_view windows_path) {
  const std::string path = Tidy(windows_path);
  auto it = entries_.find(UpperCase(path));
  if (it == entries_.end()) return;
  if (std::erase_if(it->second,
                    [&](const TEntry& e) { return e.path == path; }) != 0) {
    auto name = names_.find(NameKey(path));
    if (--name->second == 0) names_.erase(name);
  }
  if (it->second.empty()) entries_.erase(it);
}

TOverlayFileSystem::TEntry* TOverlayFileSystem::Find(
    std::string_view windows_path, TFileProbe* probe) {
  if (entries_.empty()) return nullptr;
  const std::string name = NameKey(windows_path);
  if (!name.empty() && names_.count(name) == 0) return nullptr;
  const std::string path = Tidy(windows_path);
  auto it = entries_.find(UpperCase(path));
  if (it == entries_.end()) return nullptr;
  for (TEntry& e : it->second) {
    if (e.path == path) return &e;
  }
  // Another spelling: the wrapped system decides which file it means.
  const std::string host = base_.ToHostPath(path);
  for (TEntry& e : it->second) {
    if (e.host == host) return &e;
  }
  const bool on_disk =
      probe != nullptr ? probe->IsFile(path) : base_.FileExists(path);
  return on_disk ? nullptr : &it->second.front();
}

const std::string* TOverlayFileSystem::Text(std::string_view windows_path) {
  TEntry* entry = Find(windows_path);
  return entry == nullptr ? nullptr : &entry->text;
}

std::unique_ptr<TFileProbe> TOverlayFileSystem::NewProbe() {
  return std::make_unique<TOverlayProbe>(*this, base_.NewProbe());
}

bool TOverlayFileSystem::ListFolder(std::string_view windows_path,
                                    std::vector<TFolderEntry>* entries) {
  const bool listed = base_.ListFolder(windows_path, entries);
  if (entries_.empty()) return listed;
  std::string folder = UpperCase(Tidy(windows_path));
  if (folder.back() != '\\') folder += '\\';
  bool added = false;
  for (const auto& [key, same] : entries_) {
    if (key.size() <= folder.size() || key.compare(0, folder.size(), folder) ||
        key.find('\\', folder.size()) != std::string::npos)
      continue;
    for (const TEntry& entry : same) {
      const std::string name = entry.path.substr(folder.size());
      const bool there = std::any_of(
          entries->begin(), entries->end(),
          [&](const TFolderEntry& e) { return SameText(e.name, name); });
      if (!there) {
        entries->push_back({name, TFolderEntry::TKind::kFile});
        added = true;
      }
    }
  }
  return listed || added;
}

bool TOverlayFileSystem::ReadFile(std::string_view windows_path,
                                  std::string* contents) {
  if (const TEntry* entry = Find(windows_path)) {
    *contents = entry->text;
    return true;
  }
  return base_.ReadFile(windows_path, contents);
}

TFileSystem::TReadResult TOverlayFileSystem::ReadFileIfChanged(
    std::string_view windows_path, TStamp* stamp, std::string* contents) {
  if (const TEntry* entry = Find(windows_path)) {
    if (*stamp == entry->stamp) return TReadResult::kUnchanged;
    *contents = entry->text;
    *stamp = entry->stamp;
    return TReadResult::kRead;
  }
  return base_.ReadFileIfChanged(windows_path, stamp, contents);
}

TFileSystem::TReadResult TOverlayFileSystem::ReadFileUpTo(
    std::string_view windows_path, int64_t max_size, TStamp* stamp,
    std::string* contents) {
  if (const TEntry* entry = Find(windows_path)) {
    if (static_cast<int64_t>(entry->text.size()) > max_size) {
      contents->clear();
      errno = EFBIG;
      return TReadResult::kFailed;
    }
    if (*stamp == entry->stamp) return TReadResult::kUnchanged;
    *contents = entry->text;
    *stamp = entry->stamp;
    return TReadResult::kRead;
  }
  return base_.ReadFileUpTo(windows_path, max_size, stamp, contents);
}

bool TOverlayFileSystem::StampOf(std::string_view windows_path, TStamp* stamp) {
  if (const TEntry* entry = Find(windows_path)) {
    *stamp = entry->stamp;
    return true;
  }
  return base_.StampOf(windows_path, stamp);
}

void TOverlayFileSystem::WillRead(std::string_view windows_path) {
  if (Find(windows_path) == nullptr) base_.WillRead(windows_path);
}

bool TOverlayFileSystem::WriteFile(std::string_view windows_path,
                                   std::string_view contents) {
  return base_.WriteFile(windows_path, contents);
}

TFileSystem::TWriteResult TOverlayFileSystem::WriteFileWith(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options) {
  return base_.WriteFileWith(windows_path, contents, options);
}

TFileSystem::TWriteResult TOverlayFileSystem::PrepareWrite(
    std::string_view windows_path, std::string_view contents,
    const TWriteOptions& options, TPreparedWrite* prepared) {
  return base_.PrepareWrite(windows_path, contents, options, prepared);
}

std::vector<TFileSystem::TWriteResult> TOverlayFileSystem::CommitWrites(
    const std::vector<TPreparedWrite>& prepared) {
  return base_.CommitWrites(prepared);
}

void TOverlayFileSystem::DiscardWrites(
    const std::vector<TPreparedWrite>& prepared) {
  base_.DiscardWrites(prepared);
}

}  // namespace tarnwick
