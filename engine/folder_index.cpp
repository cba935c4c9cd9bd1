#include "engine/folder_index.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>

#include "engine/folder_prefetch.h"
#include "platform/dir_name_index.h"
#include "platform/upcase.h"
#include "project/paths.h"

namespace tarnwick {

struct TFolderIndex::TFolder {
  std::string path;  // as first asked for
  TFileSystem::TStamp stamp;
  bool listed = false;
  // In byte order. Only a link's kind changes, once it is followed.
  std::vector<TFolderEntry> entries;
  // Upper-cased name -> the first entry in byte order with that name; made
  // on the first lookup that ignores case.
  bool folded_indexed = false;
  std::unordered_map<std::string, uint32_t> folded;
};

// A search path's folders as one: for each extension asked for, each name
// (or upper-cased name) of that extension that names a file in one of
// them, with the position of the first folder that holds it, in a flat
// table made when first needed. A long path holds thousands of names
// (.o, .ppu, .rst...), of which lookups ask for a few extensions only.
struct TFolderIndex::TSearchPathTable {
  struct TName {
    uint32_t offset;  // in `text`
    uint32_t size;
    uint32_t folder;
  };
  std::string text;  // the names back to back
  std::vector<TName> names;
  TNameIndex index;
  std::string_view Key(uint32_t n) const {
    return std::string_view(text).substr(names[n].offset, names[n].size);
  }
};

struct TFolderIndex::TSearchPath {
  std::vector<std::string> folders;
  bool listed_all = false;
  std::vector<TFolder*> listed;    // by position; nullptr when unlisted
  std::vector<uint32_t> unlisted;  // asked by name, in their turn
  // By upper-cased extension: the exact tables too, so that the spellings
  // fpc tries (as written, lower case, upper case) share one. A handful.
  std::vector<std::pair<std::string, TSearchPathTable>> exact;
  std::vector<std::pair<std::string, TSearchPathTable>> folded;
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

// The extension of a file name, with its dot; "" when it has none.
std::string_view NameExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

// Whether `name` upper-cased has the extension `folded_extension`, which
// is upper-cased: without upper-casing the whole name where it can, as
// this runs for every name in a search path.
bool HasFoldedExtension(std::string_view name,
                        std::string_view folded_extension) {
  const size_t size = folded_extension.size();
  if (size == 0) return name.find('.') == std::string_view::npos;
  if (name.size() < size) return false;
  const char* tail = name.data() + name.size() - size;
  if (*tail != '.') return false;
  for (size_t i = 1; i < size; ++i) {
    const char c = tail[i];
    if (c == '.') return false;  // not the last dot
    // How a byte beyond ASCII reads depends on the whole name.
    if (static_cast<unsigned char>(c) >= 0x80)
      return NameExtension(UpperCase(name)) == folded_extension;
    // ASCII upper-cases to ASCII, and nothing else does.
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (upper != folded_extension[i]) return false;
  }
  return true;
}

}  // namespace

TFolderIndex::TFolderIndex(TFileSystem& fs) : fs_(fs) {}

TFolderIndex::~TFolderIndex() = default;

TFolderListing ListFolderStamped(TFileSystem& fs, std::string_view folder) {
  TFolderListing listing;
  // The stamp first: a change while the folder is listed then shows.
  if (!fs.FolderStampOf(folder, &listing.stamp)) {
    listing.stamp = TFileSystem::TStamp();
    if (errno != ENOENT && errno != ENOTDIR) listing.stamp_known = false;
  }
  listing.listed = fs.ListFolderLinksUnresolved(folder, &listing.entries);
  if (listing.listed) {
    auto by_name = [](const TFolderEntry& a, const TFolderEntry& b) {
      return a.name < b.name;
    };
    if (!std::is_sorted(listing.entries.begin(), listing.entries.end(),
                        by_name)) {
      std::sort(listing.entries.begin(), listing.entries.end(), by_name);
    }
  }
  return listing;
}

TFolderIndex::TFolder& TFolderIndex::Folder(std::string_view path) {
  // Lookups come in runs in one folder: every name tried there.
  if (last_folder_ && path == last_path_) return *last_folder_;
  auto [it, inserted] = folders_.try_emplace(UpperCase(path));
  if (inserted) {
    it->second = std::make_unique<TFolder>();
    TFolder& folder = *it->second;
    folder.path = path;
    std::optional<TFolderListing> listing;
    if (prefetch_) listing = prefetch_->Take(path);
    if (!listing) listing = ListFolderStamped(fs_, path);
    folder.stamp = listing->stamp;
    if (!listing->stamp_known) stamps_known_ = false;
    folder.listed = listing->listed;
    folder.entries = std::move(listing->entries);
    if (folder.listed) ++listings_;
  }
  last_path_ = path;
  last_folder_ = it->second.get();
  return *last_folder_;
}

TFolderEntry* TFolderIndex::Lookup(TFolder& folder, std::string_view name,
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

TFolderEntry::TKind TFolderIndex::KindOf(const TFolder& folder,
                                         TFolderEntry* entry) {
  using TKind = TFolderEntry::TKind;
  if (entry == nullptr) return TKind::kOther;
  if (entry->kind != TKind::kLink) return entry->kind;
  const std::string path = Join(folder.path, entry->name);
  if (!probe_) probe_ = fs_.NewProbe();
  entry->kind = probe_->IsFile(path)     ? TKind::kFile
                : fs_.FolderExists(path) ? TKind::kFolder
                                         : TKind::kOther;
  return entry->kind;
}

std::string TFolderIndex::FindFile(std::string_view base, std::string_view name,
                                   bool case_blind) {
  if (name.find_first_of("\\/:") == std::string_view::npos && name != "." &&
      name != "..") {
    // The common case, a name in a folder.
    TFolder& folder = Folder(base);
    if (folder.listed) {
      TFolderEntry* entry = Lookup(folder, name, case_blind);
      if (KindOf(folder, entry) != TFolderEntry::TKind::kFile) return "";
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
    TFolderEntry* entry = Lookup(folder, part, case_blind);
    const bool last = i + 1 == parts.size();
    if (KindOf(folder, entry) !=
        (last ? TFolderEntry::TKind::kFile : TFolderEntry::TKind::kFolder)) {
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
  return KindOf(listed, Lookup(listed, name, false)) ==
         TFolderEntry::TKind::kFile;
}

bool TFolderIndex::IsFolder(std::string_view folder) {
  return Folder(folder).listed;
}

std::vector<std::string> TFolderIndex::Subfolders(std::string_view folder) {
  std::vector<std::string> names;
  TFolder& listed = Folder(folder);
  for (TFolderEntry& entry : listed.entries) {
    if (KindOf(listed, &entry) == TFolderEntry::TKind::kFolder)
      names.push_back(entry.name);
  }
  return names;
}

bool TFolderIndex::Stamps(
    std::vector<std::pair<std::string, TFileSystem::TStamp>>* stamps) const {
  stamps->clear();
  stamps->reserve(folders_.size() + adopted_.size());
  for (const auto& [key, folder] : folders_)
    stamps->emplace_back(folder->path, folder->stamp);
  for (const auto& [path, stamp] : adopted_) {
    if (!folders_.count(UpperCase(path))) stamps->emplace_back(path, stamp);
  }
  return stamps_known_;
}

void TFolderIndex::AdoptStamps(const TFolderIndex& other) {
  std::vector<std::pair<std::string, TFileSystem::TStamp>> theirs;
  if (!other.Stamps(&theirs)) stamps_known_ = false;
  for (auto& folder : theirs) adopted_.push_back(std::move(folder));
}

size_t TFolderIndex::FindSearchPath(
    const std::vector<const std::string*>& folders) const {
  auto same = [](const std::string& kept, const std::string* asked) {
    return kept == *asked;
  };
  for (size_t i = 0; i < paths_.size(); ++i) {
    const std::vector<std::string>& kept = paths_[i]->folders;
    if (kept.size() == folders.size() &&
        std::equal(kept.begin(), kept.end(), folders.begin(), same))
      return i;
  }
  return paths_.size();
}

size_t TFolderIndex::AddSearchPath(std::vector<std::string> folders) {
  // A project's unit and include paths are often one list.
  std::vector<const std::string*> asked;
  asked.reserve(folders.size());
  for (const std::string& folder : folders) asked.push_back(&folder);
  const size_t found = FindSearchPath(asked);
  if (found < paths_.size()) return found;
  paths_.push_back(std::make_unique<TSearchPath>());
  paths_.back()->folders = std::move(folders);
  return paths_.size() - 1;
}

size_t TFolderIndex::SearchPathOf(
    const std::vector<const std::string*>& folders) {
  const size_t found = FindSearchPath(folders);
  if (found < paths_.size()) return found;
  std::vector<std::string> copy;
  copy.reserve(folders.size());
  for (const std::string* folder : folders) copy.push_back(*folder);
  return AddSearchPath(std::move(copy));
}

bool TFolderIndex::SearchPathListed(size_t path) const {
  return paths_[path]->listed_all;
}

void TFolderIndex::ListAll(TSearchPath& path) {
  if (path.listed_all) return;
  path.listed_all = true;
  for (uint32_t i = 0; i < path.folders.size(); ++i) {
    TFolder& folder = Folder(path.folders[i]);
    path.listed.push_back(folder.listed ? &folder : nullptr);
    if (!folder.listed) path.unlisted.push_back(i);
  }
}

const TFolderIndex::TSearchPathTable& TFolderIndex::Table(
    TSearchPath& path, std::string_view folded_extension, bool case_blind) {
  auto& tables = case_blind ? path.folded : path.exact;
  for (const auto& [extension, table] : tables) {
    if (extension == folded_extension) return table;
  }
  TSearchPathTable& table =
      tables.emplace_back(folded_extension, TSearchPathTable()).second;
  for (uint32_t i = 0; i < path.folders.size(); ++i) {
    if (!path.listed[i]) continue;
    for (const TFolderEntry& entry : path.listed[i]->entries) {
      // A link may name a file: looked at only when a lookup lands on it.
      if (entry.kind != TFolderEntry::TKind::kFile &&
          entry.kind != TFolderEntry::TKind::kLink) {
        continue;
      }
      if (!HasFoldedExtension(entry.name, folded_extension)) continue;
      const auto offset = static_cast<uint32_t>(table.text.size());
      table.text += entry.name;
      if (case_blind)
        UpperCaseInPlace(table.text.data() + offset, entry.name.size());
      table.names.push_back(
          {offset, static_cast<uint32_t>(entry.name.size()), i});
    }
  }
  auto key_of = [&table](uint32_t n) { return table.Key(n); };
  table.index.Reset(table.names.size());
  // In folder order: the first folder to hold a name stays.
  for (uint32_t n = 0; n < table.names.size(); ++n)
    table.index.Add(table.Key(n), n, key_of);
  return table;
}

std::string TFolderIndex::FindInSearchPath(
    size_t id, const std::vector<std::string>& names, bool case_blind) {
  TSearchPath& path = *paths_[id];
  ListAll(path);
  // The earliest folder that holds one of the names, and which name.
  uint32_t best_folder = UINT32_MAX;
  size_t best_name = 0;
  std::string folded;
  for (size_t n = 0; n < names.size(); ++n) {
    folded = UpperCase(names[n]);
    const TSearchPathTable& table =
        Table(path, NameExtension(folded), case_blind);
    const std::string_view key = case_blind ? folded : names[n];
    const int64_t found =
        table.index.Find(key, [&table](uint32_t i) { return table.Key(i); });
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
  TFolder& folder = *path.listed[best_folder];
  TFolderEntry* entry = Lookup(folder, names[best_name], case_blind);
  if (KindOf(folder, entry) == TFolderEntry::TKind::kFile)
    return Join(path.folders[best_folder], entry->name);
  // Ignoring case, a folder may come first in byte order and win over the
  // file, and a link may name no file: the rest are asked one by one.
  for (size_t i = best_folder; i < path.folders.size(); ++i) {
    for (const std::string& name : names) {
      std::string found = FindFile(path.folders[i], name, case_blind);
      if (!found.empty()) return found;
    }
  }
  return "";
}

}  // namespace tarnwick
