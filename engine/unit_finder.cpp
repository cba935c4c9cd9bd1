#include "engine/unit_finder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/source_limits.h"
#include "pascal/lexer.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// fpc's ExtractFileExt: from the last dot of the last component, "" when
// it has none.
std::string_view ExtensionPart(std::string_view name) {
  size_t dot = name.rfind('.');
  size_t separator = name.find_last_of("\\/");
  if (dot == std::string_view::npos ||
      (separator != std::string_view::npos && dot < separator)) {
    return {};
  }
  return name.substr(dot);
}

// fpc's ChangeFileExt.
std::string WithExtension(std::string_view name, std::string_view extension) {
  std::string result(name.substr(0, name.size() - ExtensionPart(name).size()));
  result += extension;
  return result;
}

// fpc's Lower: ASCII letters only, as its Upper (UpperAscii).
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsAbsolute(std::string_view path) {
  return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
         (path.size() >= 2 && path[1] == ':');
}

void AddOnce(const std::string& folder, std::vector<std::string>* to) {
  if (std::find(to->begin(), to->end(), folder) == to->end())
    to->push_back(folder);
}

// Paths share long beginnings: their lengths and last bytes tell them
// apart.
size_t PathHash(std::string_view path) {
  uint64_t tail = 0;
  const size_t n = std::min<size_t>(path.size(), sizeof tail);
  if (n > 0) std::memcpy(&tail, path.data() + path.size() - n, n);
  uint64_t h = (path.size() * 0x9E3779B97F4A7C15ULL) ^ tail;
  h *= 0xFF51AFD7ED558CCDULL;
  return static_cast<size_t>(h ^ (h >> 29));
}

// Appends each folder of `from` that `to` does not hold yet, in order. A
// system's package folders make paths of a hundred and more: a folder is
// found in a table of positions, not by a pass over all the others.
void AppendOnce(const std::vector<std::string>& from, bool skip_empty,
                std::vector<std::string>* to) {
  size_t slots = 16;
  while (slots < 2 * (to->size() + from.size())) slots *= 2;
  std::vector<uint32_t> table(slots, 0);  // a position in `to`, plus one
  auto slot_of = [&](std::string_view folder) {
    size_t i = PathHash(folder) & (slots - 1);
    while (table[i] != 0 && (*to)[table[i] - 1] != folder)
      i = (i + 1) & (slots - 1);
    return i;
  };
  for (size_t i = 0; i < to->size(); ++i) {
    const size_t slot = slot_of((*to)[i]);
    if (table[slot] == 0) table[slot] = static_cast<uint32_t>(i + 1);
  }
  for (const std::string& folder : from) {
    if (skip_empty && folder.empty()) continue;
    const size_t slot = slot_of(folder);
    if (table[slot] != 0) continue;
    to->push_back(folder);
    table[slot] = static_cast<uint32_t>(to->size());
  }
}

}  // namespace

TLookupRules LookupRulesOf(std::string_view target) {
  return target.substr(0, 6) == "delphi" ? TLookupRules::kDelphi
                                         : TLookupRules::kFreePascal;
}

TUnitFinder::TUnitFinder(TFileSystem& fs, const TProjectConfig& config,
                         const std::string& project_dir, TLookupRules rules)
    : fs_(fs),
      index_(fs),
      rules_(rules),
      project_dir_(project_dir),
      main_dir_(FolderOf(config.main_source)),
      output_dir_(config.unit_output_dir),
      scopes_(config.unit_scopes) {
  AppendOnce(config.unit_path, false, &unit_path_);
  AppendOnce(config.include_path, false, &include_path_);
  AppendOnce({project_dir_, main_dir_}, true, &folders_);
  AppendOnce(unit_path_, true, &folders_);
  AppendOnce(include_path_, true, &folders_);
  unit_search_path_ = index_.AddSearchPath(unit_path_);
  include_search_path_ = index_.AddSearchPath(include_path_);
  for (const TPackageBuild& p : config.packages) {
    if (!p.compiled_first || rules_ != TLookupRules::kFreePascal) continue;
    std::vector<std::string> sources;
    AppendOnce({p.dir}, true, &sources);
    AppendOnce(p.config.unit_path, true, &sources);
    const size_t search_path = index_.AddSearchPath(sources);
    compiled_first_.push_back(
        {p.config.unit_output_dir.empty() ? p.dir : p.config.unit_output_dir,
         std::move(sources), search_path});
  }
  if (rules_ == TLookupRules::kDelphi) {
    source_extensions_ = {".pas"};
  } else {
    source_extensions_ = {".pp", ".pas"};
    // Mac Pascal's sources may also end in .p.
    if (UpperAscii(config.mode) == "MACPAS") source_extensions_.push_back(".p");
  }
}

void TUnitFinder::StartUnit(const std::string& /*unit_file*/) {
  local_unit_path_.clear();
  local_include_path_.clear();
}

void TUnitFinder::AddLocalUnitPath(const std::string& unit_file,
                                   std::string_view value) {
  // fpc puts the unit's folder before the whole value, so only its first
  // part starts there.
  AddDirectiveFolders(value, FolderOf(unit_file), &local_unit_path_);
}

void TUnitFinder::AddLocalIncludePath(const std::string& /*unit_file*/,
                                      std::string_view value) {
  AddDirectiveFolders(value, project_dir_, &local_include_path_);
}

void TUnitFinder::AddDirectiveFolders(std::string_view value,
                                      const std::string& first_base,
                                      std::vector<std::string>* to) {
  auto trim = [](std::string_view part) {
    while (!part.empty() && static_cast<unsigned char>(part.front()) <= ' ')
      part.remove_prefix(1);
    while (!part.empty() && static_cast<unsigned char>(part.back()) <= ' ')
      part.remove_suffix(1);
    if (part.size() >= 2 && (part.front() == '\'' || part.front() == '"') &&
        part.back() == part.front()) {
      part = part.substr(1, part.size() - 2);
    }
    return part;
  };
  auto add = [&](const std::string& folder) {
    if (index_.IsFolder(folder)) AddOnce(folder, to);
  };
  bool first = true;
  while (!value.empty()) {
    const size_t end = value.find_first_of(";:");
    const std::string_view part = trim(value.substr(0, end));
    value = end == std::string_view::npos ? std::string_view()
                                          : value.substr(end + 1);
    const std::string& base = first ? first_base : project_dir_;
    first = false;
    const size_t star = part.find('*');
    if (star == std::string_view::npos) {
      add(part.empty() ? base : AbsolutePath(part, base));
      continue;
    }
    // Every folder in place of the component that holds the star: fpc
    // keeps only what follows the star of it.
    const size_t cut = part.find_last_of("\\/", star);
    const std::string parent = AbsolutePath(
        cut == std::string_view::npos ? "" : part.substr(0, cut + 1), base);
    const std::string_view suffix = part.substr(star + 1);
    for (const std::string& name : index_.Subfolders(parent))
      add(AbsolutePath(name + std::string(suffix), parent));
  }
}

void TUnitFinder::AddSpellings(std::string_view name,
                               std::vector<std::string>* names) const {
  names->emplace_back(name);
  if (rules_ == TLookupRules::kDelphi) return;
  // fpc's FileExistsNonCase on a case-sensitive host: as written, then in
  // lower case, then in upper case.
  std::string lower = LowerAscii(name);
  std::string upper = UpperAscii(name);
  if (lower != name) names->push_back(std::move(lower));
  if (upper != name) names->push_back(std::move(upper));
}

void TUnitFinder::AddSourceSpellings(std::string_view file,
                                     std::vector<std::string>* names) const {
  for (const std::string& extension : source_extensions_) {
    std::string name(file);
    name += extension;
    AddSpellings(name, names);
  }
}

std::string TUnitFinder::Find(const std::string& folder,
                              std::string_view name) {
  std::vector<std::string> names;
  AddSpellings(name, &names);
  for (const std::string& n : names) {
    std::string found =
        index_.FindFile(folder, n, rules_ == TLookupRules::kDelphi);
    if (!found.empty()) return found;
  }
  return "";
}

std::string TUnitFinder::FindInFolders(
    const std::vector<const std::string*>& folders,
    const std::vector<std::string>& names) {
  // The same few folders come before the unit path lookup after lookup:
  // as a search path of their own, each name is one hashed lookup rather
  // than a search of each folder's listing for each spelling.
  return index_.FindInSearchPath(index_.SearchPathOf(folders), names,
                                 rules_ == TLookupRules::kDelphi);
}

std::string TUnitFinder::FindFirst(
    const std::vector<const std::string*>& folders, size_t search_path,
    const std::vector<std::string>& names) {
  std::string found = FindInFolders(folders, names);
  if (!found.empty()) return found;
  return index_.FindInSearchPath(search_path, names,
                                 rules_ == TLookupRules::kDelphi);
}

std::string TUnitFinder::SourceBeforeUnitPath(std::string_view name) {
  // As FindSource's first try: the name itself, without a scope.
  if (!scopes_.empty()) return "";
  std::string scratch;
  std::vector<std::string> names;
  AddSourceSpellings(name, &names);
  return FindInFolders(Folders(false, "", &scratch), names);
}

std::string TUnitFinder::Scoped(size_t scope, std::string_view name) const {
  std::string scoped = scope == 0 ? "" : scopes_[scope - 1] + ".";
  scoped += name;
  return scoped;
}

std::vector<const std::string*> TUnitFinder::Folders(
    bool compiled, std::string_view in_path, std::string* scratch) const {
  std::vector<const std::string*> folders;
  const bool fpc = rules_ == TLookupRules::kFreePascal;
  if (compiled && !fpc && !output_dir_.empty()) folders.push_back(&output_dir_);
  folders.push_back(&project_dir_);
  if (compiled && fpc) {
    // Without an output folder of its own, fpc writes a unit named with a
    // path beside its source, and looks for it there.
    if (!output_dir_.empty()) {
      folders.push_back(&output_dir_);
    } else if (!in_path.empty()) {
      *scratch = FolderOf(AbsolutePath(in_path, project_dir_));
      folders.push_back(scratch);
    }
  }
  if (fpc && !main_dir_.empty()) folders.push_back(&main_dir_);
  if (fpc) {
    for (const std::string& folder : local_unit_path_)
      folders.push_back(&folder);
  }
  return folders;  // the unit path follows
}

bool TUnitFinder::FindSource(std::string_view file_name,
                             std::string_view full_name,
                             std::string_view in_path, TUnitLookup* found) {
  found->kind = TUnitKind::kSource;
  if (!in_path.empty()) {
    // The path as given: its folder is no search path.
    std::vector<std::string> names;
    if (rules_ == TLookupRules::kFreePascal) {
      for (const std::string& extension : source_extensions_)
        names.push_back(WithExtension(in_path, extension));
    } else {
      names.emplace_back(in_path);
      if (ExtensionPart(in_path).empty()) names.back() += ".pas";
    }
    for (const std::string& name : names) {
      found->path = Find(project_dir_, name);
      if (!found->path.empty()) {
        found->name = UpperAscii(full_name);
        return true;
      }
    }
  }
  std::string scratch;
  const std::vector<const std::string*> folders =
      Folders(false, in_path, &scratch);
  std::vector<std::string> names;
  for (size_t s = 0; s <= scopes_.size(); ++s) {
    names.clear();
    AddSourceSpellings(Scoped(s, file_name), &names);
    found->path = FindFirst(folders, unit_search_path_, names);
    if (found->path.empty()) continue;
    found->name = UpperAscii(Scoped(s, full_name));
    return true;
  }
  return false;
}

bool TUnitFinder::FindCompiled(std::string_view file_name,
                               std::string_view full_name,
                               std::string_view in_path, TUnitLookup* found) {
  found->kind = TUnitKind::kCompiled;
  const char* extension = rules_ == TLookupRules::kFreePascal ? ".ppu" : ".dcu";
  std::string scratch;
  const std::vector<const std::string*> folders =
      Folders(true, in_path, &scratch);
  std::vector<std::string> names;
  for (size_t s = 0; s <= scopes_.size(); ++s) {
    names.clear();
    AddSpellings(Scoped(s, file_name) + extension, &names);
    found->path = FindFirst(folders, unit_search_path_, names);
    if (found->path.empty()) continue;
    found->name = UpperAscii(Scoped(s, full_name));
    return true;
  }
  return false;
}

std::string TUnitFinder::SettingsKey() const {
  std::string key = rules_ == TLookupRules::kFreePascal ? "fpc" : "delphi";
  auto add = [&key](std::string_view name, std::string_view value) {
    key += '\n';
    key += name;
    key += ' ';
    key += value;
  };
  add("current", project_dir_);
  add("main", main_dir_);
  add("output", output_dir_);
  for (const std::string& folder : unit_path_) add("unit", folder);
  for (const std::string& folder : include_path_) add("include", folder);
  for (const std::string& scope : scopes_) add("scope", scope);
  for (const std::string& extension : source_extensions_)
    add("extension", extension);
  for (const TCompiledFirst& package : compiled_first_) {
    add("compiled first", package.output_dir);
    for (const std::string& folder : package.folders)
      add("its sources", folder);
  }
  return key;
}

void TUnitFinder::SetMemo(TLookupMemo memo) {
  for (auto& [asked, found] : memo_.units)
    memo.units.insert_or_assign(asked, std::move(found));
  for (auto& [asked, found] : memo_.includes)
    memo.includes.insert_or_assign(asked, std::move(found));
  for (auto& [path, host] : memo_.hosts)
    memo.hosts.insert_or_assign(path, std::move(host));
  memo_ = std::move(memo);
}

void TUnitFinder::AdoptLookups(const TUnitFinder& other) {
  // Given answers, as kept ones are: this finder's own stay.
  SetMemo(other.memo_);
  index_.AdoptStamps(other.index_);
}

TUnitLookup TUnitFinder::FindUnit(std::string_view name,
                                  std::string_view in_path) {
  // Many units use the same ones: each lookup is made once, as long as
  // the unit asking has no unit path of its own.
  std::string key(name);
  key += '\n';
  key += in_path;
  for (const std::string& folder : local_unit_path_) {
    key += '\n';
    key += folder;
  }
  auto [it, inserted] = memo_.units.try_emplace(std::move(key));
  if (inserted) it->second = LookUpUnit(name, in_path);
  return it->second;
}

TUnitLookup TUnitFinder::LookUpUnit(std::string_view name,
                                    std::string_view in_path) {
  TUnitLookup found;
  // fpc tries a name of more than eight letters again by its first eight,
  // as DOS would have kept it.
  const bool short_too = rules_ == TLookupRules::kFreePascal && name.size() > 8;
  if (FindSource(name, name, in_path, &found) ||
      (short_too && FindSource(name.substr(0, 8), name, "", &found)) ||
      FindCompiled(name, name, in_path, &found) ||
      (short_too && FindCompiled(name.substr(0, 8), name, in_path, &found)) ||
      FindCompiledFirst(name, &found)) {
    return found;
  }
  return {TUnitKind::kMissing, "", UpperAscii(name)};
}

bool TUnitFinder::FindCompiledFirst(std::string_view name, TUnitLookup* found) {
  if (compiled_first_.empty()) return false;
  std::vector<std::string> names;
  AddSourceSpellings(name, &names);
  for (const TCompiledFirst& package : compiled_first_) {
    if (index_.FindInSearchPath(package.sources, names, false).empty())
      continue;
    found->kind = TUnitKind::kCompiled;
    found->path = JoinPath(package.output_dir, LowerAscii(name) + ".ppu");
    found->name = UpperAscii(name);
    return true;
  }
  return false;
}

const std::string& TUnitFinder::IncludeFound(const std::string& includer,
                                             std::string_view written) {
  // Unit after unit includes the same settings file: the answer depends on
  // the including file's folder (its name only for "*"), the name and the
  // unit's own include path, and the folders do not change during a walk.
  // Asked again for every include of every unit a warm walk keeps, so the
  // key is built in a buffer kept for it.
  std::string& key = include_key_;
  if (!written.empty() && written[0] == '*') {
    key.assign(includer);
  } else {
    key.assign(FolderPartOf(includer));
  }
  key += '\n';
  key += written;
  for (const std::string& folder : local_include_path_) {
    key += '\n';
    key += folder;
  }
  if (auto it = memo_.includes.find(key); it != memo_.includes.end())
    return it->second;
  std::string found = LookUpInclude(includer, written);
  return memo_.includes.emplace(key, std::move(found)).first->second;
}

std::string TUnitFinder::LookUpInclude(const std::string& includer,
                                       std::string_view written) {
  const size_t separator = written.find_last_of("\\/");
  const std::string_view folder_part = separator == std::string_view::npos
                                           ? std::string_view()
                                           : written.substr(0, separator + 1);
  std::string name(separator == std::string_view::npos
                       ? written
                       : written.substr(separator + 1));
  if (!name.empty() && name[0] == '*') {
    // Delphi's "{$I *.inc}": the including file's own name.
    name = WithExtension(FileNameOf(includer), "") +
           std::string(ExtensionPart(name));
  }
  std::vector<std::string> names{name};
  const std::string_view extension = ExtensionPart(name);
  if (rules_ == TLookupRules::kDelphi) {
    if (extension.empty()) names = {name + ".pas"};
  } else if (extension.empty()) {
    names.push_back(name + ".inc");
    names.push_back(name + ".pp");
    names.push_back(name + ".pas");
  } else if (extension == "." && name.size() >= 2) {
    names.push_back(name.substr(0, name.size() - 1));
  }
  if (IsAbsolute(folder_part)) {
    const std::string folder = AbsolutePath(folder_part, project_dir_);
    for (const std::string& n : names) {
      std::string found = Find(folder, n);
      if (!found.empty()) return found;
    }
    return "";
  }
  std::vector<const std::string*> folders;
  const std::string beside = FolderOf(includer);
  if (!beside.empty()) folders.push_back(&beside);
  folders.push_back(&project_dir_);
  for (const std::string& f : local_include_path_) folders.push_back(&f);
  std::vector<std::string> spellings;
  for (const std::string& n : names) {
    const std::string relative = std::string(folder_part) + n;
    if (folder_part.empty()) {
      spellings.clear();
      AddSpellings(relative, &spellings);
      std::string found = FindFirst(folders, include_search_path_, spellings);
      if (!found.empty()) return found;
      continue;
    }
    // Names with folders are looked up folder by folder.
    for (const std::string* folder : folders) {
      std::string found = Find(*folder, relative);
      if (!found.empty()) return found;
    }
    for (const std::string& folder : include_path_) {
      std::string found = Find(folder, relative);
      if (!found.empty()) return found;
    }
  }
  return "";
}

bool TUnitFinder::ReadInclude(const std::string& path, std::string* contents,
                              TFileSystem::TStamp* stamp) {
  TReadBuffer storage;
  std::optional<std::string_view> kept;
  if (!ReadIncludeText(path, &storage, &kept, stamp)) return false;
  contents->assign(kept ? *kept : storage.text());
  return true;
}

bool TUnitFinder::ReadIncludeText(const std::string& path, TReadBuffer* storage,
                                  std::optional<std::string_view>* kept,
                                  TFileSystem::TStamp* stamp) {
  // Small include files are read for unit after unit (a project's settings
  // in every one of them): each is read from the file system once a walk,
  // and lent from here after. A large one is mostly included once, and a
  // copy would cost as much as reading it again.
  constexpr size_t kKeptIncludeSize = 64 * 1024;
  kept->reset();
  if (auto it = include_texts_.find(path); it != include_texts_.end()) {
    *kept = it->second.text.text();
    *stamp = it->second.stamp;
    return true;
  }
  *stamp = TFileSystem::TStamp();
  if (fs_.ReadFileInto(path, kMaxSourceSize, stamp, storage) !=
      TFileSystem::TReadResult::kRead)
    return false;
  stamps_[path] = *stamp;
  read_stamps_[path] = *stamp;
  if (storage->size() <= kKeptIncludeSize) {
    // The buffer itself is kept: its bytes stay where they are.
    auto it =
        include_texts_.emplace(path, TKeptText{std::move(*storage), *stamp})
            .first;
    storage->Clear();
    *kept = it->second.text.text();
  }
  return true;
}

bool TUnitFinder::StampOf(const std::string& path, TFileSystem::TStamp* stamp) {
  auto [it, inserted] = stamps_.try_emplace(path);
  if (inserted && !fs_.StampOf(path, &it->second))
    it->second = TFileSystem::TStamp();
  *stamp = it->second;
  return stamp->size >= 0;
}

bool TUnitFinder::ReadStamp(const std::string& path,
                            TFileSystem::TStamp* stamp) const {
  auto it = read_stamps_.find(path);
  if (it == read_stamps_.end()) return false;
  *stamp = it->second;
  return true;
}

std::string TUnitFinder::HostPath(const std::string& path) {
  // Asked for every file the preprocessor opens and every unit shown.
  if (auto it = memo_.hosts.find(path); it != memo_.hosts.end())
    return it->second;
  bool listed = false;
  std::string host = LookUpHostPath(path, &listed);
  // Only an answer from the folders' listings holds while they do.
  if (listed) memo_.hosts.emplace(path, host);
  return host;
}

std::string TUnitFinder::LookUpHostPath(const std::string& path, bool* listed) {
  // A file the finder found is spelled as its folder lists it, so its
  // host path is its folder's and its name: one mapping per folder, not
  // per file.
  const size_t slash = path.rfind('\\');
  if (slash != std::string::npos && slash + 1 < path.size()) {
    const std::string_view name = std::string_view(path).substr(slash + 1);
    const std::string folder = path.substr(0, slash == 2 ? 3 : slash);
    if (index_.HoldsExactly(folder, name)) {
      auto [it, inserted] = host_folders_.try_emplace(folder);
      if (inserted) it->second = fs_.ToHostPath(folder);
      if (!it->second.empty()) {
        std::string host = it->second;
        if (host.back() != '/') host += '/';
        host += name;
        *listed = true;
        return host;
      }
    }
  }
  std::string host = fs_.ToHostPath(path);
  return host.empty() ? path : host;
}

}  // namespace tarnwick
