#include "platform/mem_file_system.h"

#include <algorithm>
#include <cerrno>

#include "platform/errors.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

class TMemProbe : public TFileProbe {
 public:
  TMemProbe(const TMemFileSystem& fs, std::string current_dir)
      : fs_(fs), current_dir_(std::move(current_dir)) {}
  bool IsFile(std::string_view windows_path) override {
    return fs_.IsFile(windows_path);
  }
  std::string CurrentDir() const override { return current_dir_; }

 private:
  const TMemFileSystem& fs_;
  std::string current_dir_;
};

TWinPath Root(char drive) {
  TWinPath root;
  root.drive = drive;
  return root;
}

}  // namespace

TMemFileSystem::TMemFileSystem(std::string_view current_dir)
    : current_dir_(NormalizeWinPath(current_dir, Root('Z'))) {}

std::string TMemFileSystem::KeyOf(const TWinPath& path) {
  return UpperCase(path.ToString());
}

std::string TMemFileSystem::Key(std::string_view windows_path) const {
  return KeyOf(NormalizeWinPath(windows_path, current_dir_));
}

void TMemFileSystem::Spell(std::string_view windows_path, bool replace) {
  TWinPath path = NormalizeWinPath(windows_path, current_dir_);
  std::string spelled = path.ToString();
  std::string key = UpperCase(spelled);
  // The folders on the way keep the spelling they were first named with.
  for (size_t slash = key.find('\\', 3); slash != std::string::npos;
       slash = key.find('\\', slash + 1)) {
    spelled_.emplace(key.substr(0, slash), spelled.substr(0, slash));
  }
  if (replace) {
    spelled_[key] = std::move(spelled);
  } else {
    spelled_.emplace(std::move(key), std::move(spelled));
  }
}

void TMemFileSystem::AddFile(std::string_view windows_path,
                             std::string contents) {
  Spell(windows_path, true);
  std::string key = Key(windows_path);
  files_[key] = std::move(contents);
  versions_[key] = ++version_;
  unreadable_.erase(key);
}

void TMemFileSystem::AddDir(std::string_view windows_path) {
  Spell(windows_path, true);
  dirs_.insert(Key(windows_path));
}

void TMemFileSystem::AddUnreadableFile(std::string_view windows_path) {
  Spell(windows_path, true);
  files_[Key(windows_path)] = "";
  unreadable_.insert(Key(windows_path));
}

const std::string* TMemFileSystem::Contents(
    std::string_view windows_path) const {
  auto it = files_.find(Key(windows_path));
  return it == files_.end() ? nullptr : &it->second;
}

bool TMemFileSystem::IsFile(std::string_view windows_path) const {
  return files_.count(Key(windows_path)) != 0;
}

bool TMemFileSystem::IsDir(const TWinPath& path) const {
  if (path.parts.empty()) return true;
  std::string key = KeyOf(path);
  if (dirs_.count(key)) return true;
  // A folder exists when some file or folder lies below it.
  std::string prefix = key + "\\";
  auto starts_with_prefix = [&](const std::string& found) {
    return found.compare(0, prefix.size(), prefix) == 0;
  };
  auto file = files_.lower_bound(prefix);
  if (file != files_.end() && starts_with_prefix(file->first)) return true;
  auto dir = dirs_.lower_bound(prefix);
  return dir != dirs_.end() && starts_with_prefix(*dir);
}

std::unique_ptr<TFileProbe> TMemFileSystem::NewProbe() {
  return std::make_unique<TMemProbe>(*this, GetCurrentDir());
}

bool TMemFileSystem::ListFolder(std::string_view windows_path,
                                std::vector<TFolderEntry>* entries) {
  using TKind = TFolderEntry::TKind;
  entries->clear();
  TWinPath folder = NormalizeWinPath(windows_path, current_dir_);
  if (!IsDir(folder)) return false;
  std::string prefix = KeyOf(folder);
  if (prefix.back() != '\\') prefix += '\\';
  std::set<std::string> listed;  // upper case
  // Upper-casing keeps the length, so a key's parts lie where its
  // spelling's do.
  auto add = [&](const std::string& key, bool is_dir) {
    size_t slash = key.find('\\', prefix.size());
    std::string upper = key.substr(prefix.size(), slash - prefix.size());
    if (upper.empty() || !listed.insert(upper).second) return;
    auto spelled =
        spelled_.find(slash == std::string::npos ? key : key.substr(0, slash));
    const std::string& text = spelled == spelled_.end() ? key : spelled->second;
    entries->push_back(
        {text.substr(prefix.size(), upper.size()),
         slash != std::string::npos || is_dir ? TKind::kFolder : TKind::kFile});
  };
  for (auto it = files_.lower_bound(prefix);
       it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it)
    add(it->first, false);
  for (auto it = dirs_.lower_bound(prefix);
       it != dirs_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
    add(*it, true);
  return true;
}

bool TMemFileSystem::ReadFile(std::string_view windows_path,
                              std::string* contents) {
  TStamp fresh;
  return ReadFileIfChanged(windows_path, &fresh, contents) ==
         TReadResult::kRead;
}

TFileSystem::TReadResult TMemFileSystem::ReadFileIfChanged(
    std::string_view windows_path, TStamp* stamp, std::string* contents) {
  std::string key = Key(windows_path);
  auto it = files_.find(key);
  if (it == files_.end() || unreadable_.count(key)) {
    contents->clear();
    errno = it == files_.end() ? ENOENT : EACCES;
    return TReadResult::kFailed;
  }
  const TStamp now = StampOfKey(key, it->second);
  if (now == *stamp) return TReadResult::kUnchanged;
  ++read_count_;
  *contents = it->second;
  *stamp = now;
  return TReadResult::kRead;
}

bool TMemFileSystem::StampOf(std::string_view windows_path, TStamp* stamp) {
  std::string key = Key(windows_path);
  auto it = files_.find(key);
  if (it == files_.end()) {
    errno = ENOENT;
    return false;
  }
  *stamp = StampOfKey(key, it->second);
  return true;
}

bool TMemFileSystem::FolderStampOf(std::string_view windows_path,
                                   TStamp* stamp) {
  std::vector<TFolderEntry> entries;
  if (!ListFolder(windows_path, &entries)) {
    errno = IsFile(windows_path) ? ENOTDIR : ENOENT;
    return false;
  }
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) {
              return a.name < b.name;
            });
  std::string listing;
  for (const TFolderEntry& entry : entries) {
    listing += entry.name;
    listing += static_cast<char>('0' + static_cast<int>(entry.kind));
    listing += '\0';
  }
  *stamp = TStamp();
  stamp->inode = std::hash<std::string>()(Key(windows_path));
  stamp->size = static_cast<int64_t>(entries.size());
  stamp->mtime_ns = static_cast<int64_t>(std::hash<std::string>()(listing));
  return true;
}

TFileSystem::TStamp TMemFileSystem::StampOfKey(const std::string& key,
                                               const std::string& contents) {
  TStamp now;
  now.inode = std::hash<std::string>()(key);
  now.size = static_cast<int64_t>(contents.size());
  now.mtime_ns = versions_[key];
  return now;
}

bool TMemFileSystem::WriteFile(std::string_view windows_path,
                               std::string_view contents) {
  TWinPath path = NormalizeWinPath(windows_path, current_dir_);
  if (!writable_) {
    errno = ENOSPC;
    return false;
  }
  errno = ENOENT;
  if (path.parts.empty()) return false;
  TWinPath parent = path;
  parent.parts.pop_back();
  if (!IsDir(parent)) return false;
  errno = EISDIR;
  if (IsDir(path)) return false;
  // A file that matches ignoring case keeps its spelling, as on disk.
  Spell(path.ToString(), false);
  files_[KeyOf(path)] = std::string(contents);
  versions_[KeyOf(path)] = ++version_;
  return true;
}

void TMemFileSystem::SetCurrentDir(std::string_view windows_path) {
  if (windows_path.empty()) throw EInOutError(3);
  TWinPath path = NormalizeWinPath(windows_path, current_dir_);
  if (IsDir(path)) {
    current_dir_ = path;
    return;
  }
  if (files_.count(KeyOf(path))) throw EInOutError(267);
  TWinPath parent = path;
  parent.parts.pop_back();
  throw EInOutError(IsDir(parent) ? 2 : 3);
}

std::string TMemFileSystem::FromHostPath(std::string_view host_path) {
  TWinPath path;
  path.drive = 'Z';
  return NormalizeWinPath(host_path, path).ToString();
}

std::string TMemFileSystem::ToHostPath(std::string_view windows_path) {
  TWinPath path = NormalizeWinPath(windows_path, current_dir_);
  std::string host(1, '/');
  if (path.drive != 'Z') host += std::string("drive_") + path.drive;
  for (const std::string& part : path.parts) {
    if (host.back() != '/') host += '/';
    host += part;
  }
  return host;
}

}  // namespace tarnwick
