#include "engine/folder_index.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/upcase.h"
#include "project/paths.h"

namespace tarnwick {

struct TFolderIndex::TFolder {
  bool listed = false;
  std::vector<TFolderEntry> entries;  // in byte order; never changed after
  // Made on the first lookup of each kind: most folders of a long search
  // path are only ever seen through their search path's index.
  bool indexed = false;
  bool folded_indexed = false;
  std::unordered_map<std::string_view, uint32_t> exact;  // into `entries`
  // Upper-cased name -> the first entry in byte order with that name.
  std::unordered_map<std::string, uint32_t> folded;
};

// A search path's folders as one: each name (or upper-cased name) that
// names a file in one of them, with the position of the first folder that
// holds it. Each map is made when first needed.
struct TFolderIndex::TSearchPath {
  std::vector<std::string> folders;
  bool listed_all = false;
  bool exact_built = false;
  bool folded_built = false;
  std::vector<TFolder*> listed;    // by position; nullptr when unlisted
  std::vector<uint32_t> unlisted;  // asked by name, in their turn
  std::unordered_map<std::string_view, uint32_t> exact;
  std::unordered_map<std::string, uint32_t> folded;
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
  if (!folder.indexed) {
    folder.indexed = true;
    folder.exact.reserve(folder.entries.size());
    for (uint32_t i = 0; i < folder.entries.size(); ++i)
      folder.exact.emplace(folder.entries[i].name, i);
  }
  if (auto it = folder.exact.find(name); it != folder.exact.end())
    return &folder.entries[it->second];
  if (!case_blind) return nullptr;
  if (!folder.folded_indexed) {
    folder.folded_indexed = true;
    folder.folded.reserve(folder.entries.size());
    for (uint32_t i = 0; i < folder.entries.size(); ++i)
      folder.folded.emplace(UpperCase(folder.entries[i].name), i);
  }
  auto it = folder.folded.find(UpperCase(name));
  return it == folder.folded.end() ? nullptr : &folder.entries[it->second];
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
  bool& built = case_blind ? path.folded_built : path.exact_built;
  if (built) return;
  built = true;
  for (uint32_t i = 0; i < path.folders.size(); ++i) {
    if (!path.listed[i]) continue;
    for (const TFolderEntry& entry : path.listed[i]->entries) {
      if (entry.kind != TFolderEntry::TKind::kFile) continue;
      // The first folder to hold a name stays.
      if (case_blind) {
        path.folded.emplace(UpperCase(entry.name), i);
      } else {
        path.exact.emplace(entry.name, i);
      }
    }
  }
}

std::string TFolderIndex::FindInSearchPath(
    size_t id, const std::vector<std::string>& names, bool case_blind) {
  TSearchPath& path = *paths_[id];
  Build(path, case_blind);
  // The earliest folder that holds one of the names, and which name.
  uint32_t best_folder = UINT32_MAX;
  size_t best_name = 0;
  for (size_t n = 0; n < names.size(); ++n) {
    uint32_t first = UINT32_MAX;
    if (case_blind) {
      auto it = path.folded.find(UpperCase(names[n]));
      if (it != path.folded.end()) first = it->second;
    } else {
      auto it = path.exact.find(names[n]);
      if (it != path.exact.end()) first = it->second;
    }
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
