#include "project/lazarus_links.h"

#include <algorithm>

#include "platform/upcase.h"
#include "project/lazarus_xml.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The names of the regular files in `folder`, in byte order: the same
// order on every file system.
bool ListFileNames(TFileSystem& fs, const std::string& folder,
                   std::vector<std::string>* names) {
  std::vector<TFolderEntry> entries;
  if (!fs.ListFolder(folder, &entries)) return false;
  for (const TFolderEntry& entry : entries) {
    if (entry.kind == TFolderEntry::TKind::kFile) names->push_back(entry.name);
  }
  std::sort(names->begin(), names->end());
  return true;
}

// Last used first, then the highest version.
bool Better(const TLazPackageLink& a, const TLazPackageLink& b) {
  if (a.last_used != b.last_used) return a.last_used > b.last_used;
  return b.version < a.version;
}

}  // namespace

bool ParseLazLinkFileName(std::string_view file_name, std::string* name,
                          TLazVersion* version) {
  const std::string_view ext = ".lpl";
  if (file_name.size() <= ext.size() ||
      !SameText(file_name.substr(file_name.size() - ext.size()), ext)) {
    return false;
  }
  std::string_view rest = file_name.substr(0, file_name.size() - ext.size());
  if (rest.empty() || !IsLetter(rest[0])) return false;
  size_t i = 1;
  while (i < rest.size() && (IsLetter(rest[i]) || IsDigit(rest[i]) ||
                             rest[i] == '_' || rest[i] == '.')) {
    ++i;
  }
  if (i >= rest.size() || rest[i] != '-') return false;
  name->assign(rest.substr(0, i));
  for (char& c : *name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  rest.remove_prefix(i + 1);
  *version = TLazVersion{};
  for (int part = 0; part < 4; ++part) {
    size_t digits = 0;
    while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
    if (digits == 0 || digits > 5) return false;
    version->parts[part] = std::stoi(std::string(rest.substr(0, digits)));
    rest.remove_prefix(digits);
    if (rest.empty()) return true;
    if (rest[0] != '.' || rest.size() == 1) return false;
    rest.remove_prefix(1);
  }
  return false;
}

bool TLazPackageLinks::ReadGlobal(TFileSystem& fs,
                                  const std::string& lazarus_dir,
                                  const TLazMacros& macros,
                                  const TWarningSink& warn) {
  const std::string folder = AbsolutePath("packager\\globallinks", lazarus_dir);
  std::vector<std::string> names;
  if (!ListFileNames(fs, folder, &names)) return false;
  fs_ = &fs;
  macros_ = &macros;
  warn_ = warn;
  lazarus_dir_ = lazarus_dir;
  for (const std::string& file_name : names) {
    TLazPackageLink link;
    if (!ParseLazLinkFileName(file_name, &link.name, &link.version)) continue;
    link.lpl = JoinPath(folder, file_name);
    links_.push_back(std::move(link));
  }
  return true;
}

void TLazPackageLinks::ReadLinkFile(TLazPackageLink* link) {
  const std::string lpl = std::move(link->lpl);
  link->lpl.clear();
  std::string text;
  if (!fs_->ReadFile(lpl, &text)) return;
  std::string first = text.substr(0, text.find_first_of("\r\n"));
  while (!first.empty() && (first.back() == ' ' || first.back() == '\t'))
    first.pop_back();
  if (first.empty()) return;
  const std::string expanded =
      macros_->Expand(first, {fs_->ToHostPath(lpl), 1}, warn_);
  link->file = LazAbsolutePath(*fs_, expanded, lazarus_dir_);
}

void TLazPackageLinks::ReadUser(TFileSystem& fs, const std::string& file,
                                const std::string& lazarus_dir,
                                const TWarningSink& warn) {
  if (!fs.FileExists(file)) return;
  TXmlDocument doc;
  if (doc.Load(fs, file) != TXmlDocument::TStatus::kRead) {
    if (warn) {
      warn(doc.host_path(), 0,
           "package links not read: " + (doc.error().empty()
                                             ? std::string("cannot be read")
                                             : doc.error()));
    }
    return;
  }
  const pugi::xml_node user = doc.Root().child("UserPkgLinks");
  for (pugi::xml_node item : LazListItems(user, "Item", 1, true)) {
    TLazPackageLink link;
    link.user = true;
    link.name = LazValue(item, "Name/Value");
    std::string path = LazValue(item, "Filename/Value");
    if (link.name.empty() || path.empty()) continue;
    link.version = ReadLazVersion(item.child("Version"));
    link.last_used = LazValue(item, "LastUsed/Value");
    const std::string base = lazarus_dir.empty() ? FolderOf(file) : lazarus_dir;
    link.file = LazAbsolutePath(fs, path, base);
    links_.push_back(std::move(link));
  }
  const pugi::xml_node global = doc.Root().child("GlobalPkgLinks");
  for (pugi::xml_node item : LazListItems(global, "Item", 1, true)) {
    std::string key = UpperCase(LazValue(item, "Name/Value")) + " " +
                      ReadLazVersion(item.child("Version")).ToString();
    global_last_used_.emplace_back(key, LazValue(item, "LastUsed/Value"));
  }
}

std::vector<TLazPackageLink> TLazPackageLinks::Candidates(
    const TLazDependency& dep) {
  std::vector<TLazPackageLink> user, global;
  for (TLazPackageLink& link : links_) {
    if (!SameText(link.name, dep.name) || !dep.Fits(link.version)) continue;
    if (!link.lpl.empty()) ReadLinkFile(&link);
    if (link.file.empty()) continue;  // its file names nothing
    TLazPackageLink copy = link;
    if (!copy.user) {
      const std::string key =
          UpperCase(link.name) + " " + link.version.ToString();
      for (const auto& [k, used] : global_last_used_) {
        if (k == key) copy.last_used = used;
      }
    }
    (copy.user ? user : global).push_back(std::move(copy));
  }
  std::stable_sort(user.begin(), user.end(), Better);
  std::stable_sort(global.begin(), global.end(), Better);
  std::vector<TLazPackageLink> out;
  // A user link only beats the global one when it was used later.
  if (!user.empty() &&
      (global.empty() || user.front().last_used > global.front().last_used)) {
    out.push_back(user.front());
    user.erase(user.begin());
  }
  std::vector<TLazPackageLink> rest = std::move(global);
  rest.insert(rest.end(), user.begin(), user.end());
  std::stable_sort(rest.begin(), rest.end(), Better);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

}  // namespace tarnwick
