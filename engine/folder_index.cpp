#include "engine/folder_index.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

#include "platform/dir_name_index.h"
#include "platform/upcase.h"
#include "project/paths.h"

namespace tarnwick {

struct TFolderIndex::TFolder {
  std::string path;  // as first asked for
  TFileSystem::TStamp stamp;
  bool listed = false;
  std::vector<TFolderEntry> entries;  // in byte order; never changed after
  // Upper-cased name -> the first entry in byte order with that name; made
  // on the first lookup that ignores case.
  bool folded_indexed = false;
  std::unordered_map<std::string, uint32_t> folded;
};

// A search path's folders as one: each name (or upper-cased name) that
// names a file in one of them, with the position of the first folder that
// holds it, in a flat table made when first needed: a long path holds
// thousands of names.
struct TFolderIndex::TSearchPath {
  struct TName {
    uint32_t offset;  // in `folded_names` for the upper-cased table
    uint32_t size;
    uint32_t folder;
  };
  struct TTable {
    bool built = false;
    std::vector<TName> names;
    TNameIndex index;
  };
  std::vector<std::string> folders;
  bool listed_all = false;
  std::vector<TFolder*> listed;    // by position; nullptr when unlisted
  std::vector<uint32_t> unlisted;  // asked by name, in their turn
  // The exact table's names point into the folders' entries.
  std::vector<std::string_view> exact_names;
  TTable exact;
  std::string folded_names;
  TTable folded;
};

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}

// The folder above `path`; a drive's root stays itself.
void GoUp(std::string* path) {
  size_t slash = path->rfind('\\');
  if (slash == std::string::npos || slash <= 2) {
    path->resize(std::min<size_t>(path->size(), 2));
    *path += '\\';
    return;
  }
  path->resize(slash);
}

}  // namespace

TFolderIndex::TFolderIndex(TFileSystem& fs) : fs_(fs) {}

TFolderIndex::~TFolderIndex() = default;

TFolderIndex::TFolder& TFolderIndex::Folder(std::string_view path) {
  // Lookups come in runs in one folder: every name tried there.
  if (last_folder_ && path == last_path_) return *last_folder_;
  auto [it, inserted] = folders_.try_emplace(UpperCase(path));
  if (inserted) {
    it->second = std::make_unique<TFolder>();
    TFolder& folder = *it->second;
    folder.path = path;
    // The stamp first: a change while the folder is listed then shows.
    if (!fs_.FolderStampOf(path, &folder.stamp)) {
      folder.stamp = TFileSystem::TStamp();
      if (errno != ENOENT && errno != ENOTDIR) stamps_known_ = false;
    }
    folder.listed = fs_.ListFolder(path, &folder.entries);
    if (folder.listed) {
      ++listings_;
      auto by_name = [](const TFolderEntry& a, const TFolderEntry& b) {
        return a.name < b.name;
      };
      if (!std::is_sorted(folder.entries.begin(), folder.entries.end(),
                          by_name)) {
        std::sort(folder.entries.begin(), folder.entries.end(), by_name);
      }
    }
  }
  last_path_ = path;
  last_folder_ = it->second.get();
  return *last_folder_;
}

const TFolderEntry* TFolderIndex::Lookup(TFolder& folder, std::string_view name,
                                         bool case_blind) {
  // The entries are in byte order: an exact name is found by halving them.
  auto it = std::lower_bound(
      folder.entries.begin(), folder.entries.end(), name,
      [](const TFolderEntry& e, std::string_view n) { return e.name < n; });
  if (it != folder.entries.end() && it->name == name) return &*it;
  if (!case_blind) return nullptr;
  if (!folder.folded_indexed) {
    folder.folded_indexed = true;
    folder.folded.reserve(folder.entries.size());
    for (uint32_t i = 0; i < folder.entries.size(); ++i)
      folder.folded.emplace(UpperCase(folder.entries[i].name), i);
  }
  auto found = folder.folded.find(UpperCase(name));
  return found == folder.folded.end() ? nullptr
                                      : &folder.entries[found->second];
}

std::string TFolderIndex::FindFile(std::string_view base, std::string_view name,
                                   bool case_blind) {
  if (name.find_first_of("\\/:") == std::string_view::npos && name != "." &&
      name != "..") {
    // The common case, a name in a folder.
    TFolder& folder = Folder(base);
    if (folder.listed) {
      const TFolderEntry* entry = Lookup(folder, name, case_blind);
      if (!entry || entry->kind != TFolderEntry::TKind::kFile) return "";
      std::string path(base);
      return Join(path, entry->name);
    }
  }
  std::string current;
  std::string_view rest = name;
  if (rest.size() >= 2 && rest[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(rest[0]))) {
    current = std::string(1, static_cast<char>(std::toupper(
                                 static_cast<unsigned char>(rest[0])))) +
              ":\\";
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    current = std::string(base.substr(0, 2)) + "\\";
  } else {
    current = std::string(base);
  }
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > 0) parts.push_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (part == ".") continue;
    if (part == "..") {
      GoUp(&current);
      continue;
    }
    TFolder& folder = Folder(current);
    if (!folder.listed) {
      // Asked by name: the rest as given, matched as the file system does.
      std::string relative;
      for (size_t j = i; j < parts.size(); ++j) {
        if (!relative.empty()) relative += '\\';
        relative += parts[j];
      }
      if (!probe_) probe_ = fs_.NewProbe();
      std::string path = AbsolutePath(relative, current);
      return probe_->IsFile(path) ? path : "";
    }
    const TFolderEntry* entry = Lookup(folder, part, case_blind);
    const bool last = i + 1 == parts.size();
    if (!entry || entry->kind != (last ? TFolderEntry::TKind::kFile
                                       : TFolderEntry::TKind::kFolder)) {
      return "";
    }
    current = Join(current, entry->name);
    if (last) return current;
  }
  return "";  // no name, or one that ends in a folder
}

bool TFolderIndex::HoldsExactly(std::string_view folder,
                                std::string_view name) {
  TFolder& listed = Folder(folder);
  if (!listed.listed) return false;
  const TFolderEntry* entry = Lookup(listed, name, false);
  return entry && entry->kind == TFolderEntry::TKind::kFile;
}

bool TFolderIndex::IsFolder(std::string_view folder) {
  return Folder(folder).listed;
}

std::vector<std::string> TFolderIndex::Subfolders(std::string_view folder) {
  std::vector<std::string> names;
  for (const TFolderEntry& entry : Folder(folder).entries) {
    if (entry.kind == TFolderEntry::TKind::kFolder) names.push_back(entry.name);
  }
  return names;
}

bool TFolderIndex::Stamps(
    std::vector<std::pair<std::string, TFileSystem::TStamp>>* stamps) const {
  stamps->clear();
  stamps->reserve(folders_.size());
  for (const auto& [key, folder] : folders_)
    stamps->emplace_back(folder->path, folder->stamp);
  return stamps_known_;
}

size_t TFolderIndex::AddSearchPath(std::vector<std::string> folders) {
  // A project's unit and include paths are often one list.
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i]->folders == folders) return i;
  }
  paths_.push_back(std::make_unique<TSearchPath>());
  paths_.back()->folders = std::move(folders);
  return paths_.size() - 1;
}

void TFolderIndex::Build(TSearchPath& path, bool case_blind) {
  if (!path.listed_all) {
    path.listed_all = true;
    for (uint32_t i = 0; i < path.folders.size(); ++i) {
      TFolder& folder = Folder(path.folders[i]);
      path.listed.push_back(folder.listed ? &folder : nullptr);
      if (!folder.listed) path.unlisted.push_back(i);
    }
  }
  TSearchPath::TTable& table = case_blind ? path.folded : path.exact;
  if (table.built) return;
  table.built = true;
  size_t count = 0, bytes = 0;
  for (const TFolder* folder : path.listed) {
    if (!folder) continue;
    count += folder->entries.size();
    for (const TFolderEntry& entry : folder->entries)
      bytes += entry.name.size();
  }
  table.names.reserve(count);
  if (case_blind) {
    path.folded_names.reserve(bytes);
  } else {
    path.exact_names.reserve(count);
  }
  for (uint32_t i = 0; i < path.folders.size(); ++i) {
    if (!path.listed[i]) continue;
    for (const TFolderEntry& entry : path.listed[i]->entries) {
      if (entry.kind != TFolderEntry::TKind::kFile) continue;
      const auto offset = static_cast<uint32_t>(
          case_blind ? path.folded_names.size() : path.exact_names.size());
      if (case_blind) {
        path.folded_names += UpperCase(entry.name);
      } else {
        path.exact_names.push_back(entry.name);
      }
      table.names.push_back(
          {offset, static_cast<uint32_t>(entry.name.size()), i});
    }
  }
  auto key_of = [&path, case_blind](uint32_t n) {
    const TSearchPath::TTable& t = case_blind ? path.folded : path.exact;
    const TSearchPath::TName& name = t.names[n];
    return case_blind ? std::string_view(path.folded_names)
                            .substr(name.offset, name.size)
                      : path.exact_names[name.offset];
  };
  table.index.Reset(table.names.size());
  // In folder order: the first folder to hold a name stays.
  for (uint32_t n = 0; n < table.names.size(); ++n)
    table.index.Add(key_of(n), n, key_of);
}

std::string TFolderIndex::FindInSearchPath(
    size_t id, const std::vector<std::string>& names, bool case_blind) {
  TSearchPath& path = *paths_[id];
  Build(path, case_blind);
  // The earliest folder that holds one of the names, and which name.
  uint32_t best_folder = UINT32_MAX;
  size_t best_name = 0;
  const TSearchPath::TTable& table = case_blind ? path.folded : path.exact;
  auto key_of = [&path, &table, case_blind](uint32_t n) {
    const TSearchPath::TName& name = table.names[n];
    return case_blind ? std::string_view(path.folded_names)
                            .substr(name.offset, name.size)
                      : path.exact_names[name.offset];
  };
  for (size_t n = 0; n < names.size(); ++n) {
    const int64_t found =
        table.index.Find(case_blind ? UpperCase(names[n]) : names[n], key_of);
    const uint32_t first =
        found < 0 ? UINT32_MAX : table.names[static_cast<size_t>(found)].folder;
    if (first < best_folder) {
      best_folder = first;
      best_name = n;
    }
  }
  for (uint32_t i : path.unlisted) {
    if (i >= best_folder) break;
    for (const std::string& name : names) {
      std::string found = FindFile(path.folders[i], name, case_blind);
      if (!found.empty()) return found;
    }
  }
  if (best_folder == UINT32_MAX) return "";
  // The folder's own listing spells the name, exactly or as Windows
  // would pick it.
  const TFolderEntry* entry =
      Lookup(*path.listed[best_folder], names[best_name], case_blind);
  if (entry && entry->kind == TFolderEntry::TKind::kFile)
    return Join(path.folders[best_folder], entry->name);
  // Ignoring case, a folder may come first in byte order and win over the
  // file: the rest are asked one by one.
  for (size_t i = best_folder; i < path.folders.size(); ++i) {
    for (const std::string& name : names) {
      std::string found = FindFile(path.folders[i], name, case_blind);
      if (!found.empty()) return found;
    }
  }
  return "";
}

}  // namespace tarnwick
