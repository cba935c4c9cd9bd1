#include "platform/mem_file_system.h"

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

void TMemFileSystem::AddFile(std::string_view windows_path,
                             std::string contents) {
  std::string key = Key(windows_path);
  files_[key] = std::move(contents);
  versions_[key] = ++version_;
}

void TMemFileSystem::AddDir(std::string_view windows_path) {
  dirs_.insert(Key(windows_path));
}

void TMemFileSystem::AddUnreadableFile(std::string_view windows_path) {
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

bool TMemFileSystem::FolderExists(std::string_view windows_path) {
  return IsDir(NormalizeWinPath(windows_path, current_dir_));
}

bool TMemFileSystem::ListFolders(std::string_view windows_path,
                                 std::vector<std::string>* names) {
  names->clear();
  TWinPath path = NormalizeWinPath(windows_path, current_dir_);
  if (!IsDir(path)) return false;
  std::string prefix = KeyOf(path);
  if (prefix.back() != '\\') prefix += '\\';
  std::set<std::string> found;
  // A folder below shows as its first component after the prefix.
  auto note = [&](const std::string& key, bool is_file) {
    if (key.compare(0, prefix.size(), prefix) != 0) return;
    size_t slash = key.find('\\', prefix.size());
    if (slash == std::string::npos && is_file) return;
    found.insert(key.substr(prefix.size(), slash - prefix.size()));
  };
  for (const auto& [key, contents] : files_) note(key, true);
  for (const std::string& key : dirs_) note(key, false);
  names->assign(found.begin(), found.end());
  return true;
}

std::unique_ptr<TFileProbe> TMemFileSystem::NewProbe() {
  return std::make_unique<TMemProbe>(*this, GetCurrentDir());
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
  TStamp now;
  now.inode = std::hash<std::string>()(key);
  now.size = static_cast<int64_t>(it->second.size());
  now.mtime_ns = versions_[key];
  if (now == *stamp) return TReadResult::kUnchanged;
  ++read_count_;
  *contents = it->second;
  *stamp = now;
  return TReadResult::kRead;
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
