// Where exact mode finds unit and include files: in the order, and with
// the spellings, that the target's compiler tries.
//
// Free Pascal (fpc 3.2.2's search_unit and findincludefile, on a Linux
// host): a unit's source is looked for as the `in 'path'` file (.pp, then
// .pas, relative to the current folder), then in the current folder, the
// main file's folder, the unit's own {$UNITPATH} folders and the unit path,
// as NAME.pp before NAME.pas; then again under each unit scope (-FN) as a
// prefix, SCOPE.NAME; a name longer than eight letters is then tried by its
// first eight. Each file name is tried as written, in lower case, then in
// upper case, and must match a name on disk exactly (the host is case
// sensitive). A unit with no source anywhere is compiled when a NAME.ppu
// lies in the current folder, the unit output folder, the main file's
// folder or a folder of the unit path. An include file is looked for
// beside the including file, in the current folder, in the unit's own
// {$INCLUDEPATH} folders and in the include path (never the unit path):
// the name as written everywhere first, then with .inc, .pp and .pas.
// "*" in an include's name stands for the including file's name.
//
// Delphi (the delphi-win32 target): names match ignoring letter case, as
// Windows matches them. A unit is the `in 'path'` file (relative to the
// project's folder), else NAME.pas in the project's folder or the search
// path, then under each unit scope; with no source, a NAME.dcu in the unit
// output folder, the project's folder or the search path makes it
// compiled. An include without an extension gets .pas, and is looked for
// beside the including file, in the current folder and in the search path.
//
// A build from scratch reads a unit's source whenever there is one, so a
// source found anywhere wins over a compiled unit found before it.
//
// A Lazarus package the project requires that has no compiled units yet
// (TPackageBuild::compiled_first) is compiled by lazbuild before the
// project: a unit found nowhere else whose source the package holds (in
// its folder or its unit path) is compiled, its file NAME.ppu in the
// package's output folder.
//
// The compiler's current folder is the project's folder: the finder never
// reads or changes the process's current directory. Paths are absolute
// Windows paths on the TFileSystem given, which must outlive the finder; a
// found path is spelled as the file's folder lists it. A finder lives for
// one walk and lists each folder it looks into once (TFolderIndex).
#ifndef TARNWICK_ENGINE_UNIT_FINDER_H_
#define TARNWICK_ENGINE_UNIT_FINDER_H_

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/folder_index.h"
#include "pascal/preprocessor.h"
#include "platform/file_system.h"
#include "platform/read_buffer.h"
#include "project/project_config.h"

namespace tarnwick {

// Whose rules a lookup follows.
enum class TLookupRules { kFreePascal, kDelphi };

// The rules of the target named `target` (see pascal/targets.h).
TLookupRules LookupRulesOf(std::string_view target);

enum class TUnitKind {
  kSource,    // its source file was found
  kCompiled,  // only its compiled file (.ppu, .dcu) was found
  kMissing,   // neither was found
};

struct TUnitLookup {
  TUnitKind kind = TUnitKind::kMissing;
  std::string path;  // the source or the compiled file; "" when missing
  // The unit's name, upper case: the name asked for, or SCOPE.NAME when it
  // was found under a unit scope, as the compiler then names it.
  std::string name;
  bool operator==(const TUnitLookup&) const = default;
};

// What a finder's lookups found, by what was asked: a later walk with the
// same settings gets the same answers while every folder the lookups
// looked into keeps its stamp (TFolderIndex::Stamps), so a cache may keep
// them (engine/scan_cache.h). A plain value.
struct TLookupMemo {
  // By the name as written, the in-path and the unit's own unit path.
  std::unordered_map<std::string, TUnitLookup> units;
  // By the includer's folder (its path for "*"), the name and the unit's
  // own include path.
  std::unordered_map<std::string, std::string> includes;
  // Host paths of files found, by path.
  std::unordered_map<std::string, std::string> hosts;
  size_t size() const { return units.size() + includes.size() + hosts.size(); }
  bool operator==(const TLookupMemo&) const = default;
};

class TUnitFinder : public TIncludeSource {
 public:
  // `project_dir` is the project's folder (absolute): the compiler's
  // current folder.
  TUnitFinder(TFileSystem& fs, const TProjectConfig& config,
              const std::string& project_dir, TLookupRules rules);

  // Every folder searched for sources, without repeats: the project's,
  // the main file's, the unit path's, then the include path's.
  const std::vector<std::string>& folders() const { return folders_; }
  const std::string& project_dir() const { return project_dir_; }
  TLookupRules rules() const { return rules_; }
  TFileSystem& file_system() const { return fs_; }
  const TFolderIndex& folder_index() const { return index_; }
  // Lists folders through `prefetch` (TFolderIndex::UsePrefetch).
  void UsePrefetch(TFolderPrefetch* prefetch) { index_.UsePrefetch(prefetch); }
  // What the lookups have found so far; a walk may start from answers
  // kept from an earlier one, when its folders have not changed since.
  const TLookupMemo& memo() const { return memo_; }
  // Answers this walk has already found are kept over those given.
  void SetMemo(TLookupMemo memo);
  // Takes in the lookups `other` made (a finder for the same project, of a
  // helper that read units for this walk), and the folders they rest on.
  void AdoptLookups(const TUnitFinder& other);
  // Everything besides the folders' contents that a lookup depends on:
  // the rules, the folders and how they are searched, the scopes.
  std::string SettingsKey() const;

  // The lookups from now on are for the unit in `unit_file`: its own
  // {$UNITPATH} and {$INCLUDEPATH} folders start out empty.
  void StartUnit(const std::string& unit_file);

  // fpc's {$UNITPATH value} and {$INCLUDEPATH value} in the unit in
  // `unit_file` (the one last started), `value` as written after the
  // directive's name: split at ";" and ":", each part trimmed and
  // unquoted; an empty part is the folder it starts in; a "*" stands for
  // every folder there; folders that do not exist are left out. A unit path
  // that does not start with an absolute path starts in the unit's folder
  // (its first part only: the others, and every part of an include path,
  // start in the current folder). The folders hold for this unit's own
  // uses and includes, after the current and the main file's folders and
  // before the search paths. Macros ($FPCVERSION...) are not expanded.
  void AddLocalUnitPath(const std::string& unit_file, std::string_view value);
  void AddLocalIncludePath(const std::string& unit_file,
                           std::string_view value);
  // The source FindUnit(name, "") gives, when it lies in one of the
  // folders searched before the unit path; "" otherwise, or when unit
  // scopes make the answer depend on more. Lists no folder of the unit
  // path: a walk's helper may read such a unit while the path, which can
  // be a system's hundred package folders, is listed.
  std::string SourceBeforeUnitPath(std::string_view name);
  // Whether a lookup has listed the unit path's folders.
  bool UnitPathListed() const {
    return index_.SearchPathListed(unit_search_path_);
  }
  // Whether the unit last started has {$UNITPATH} folders of its own.
  bool HasLocalUnitPath() const { return !local_unit_path_.empty(); }
  // The preprocessor's hooks for those directives.
  void AddUnitPath(const std::string& unit_file,
                   std::string_view value) override {
    if (rules_ == TLookupRules::kFreePascal) AddLocalUnitPath(unit_file, value);
  }
  void AddIncludePath(const std::string& unit_file,
                      std::string_view value) override {
    if (rules_ == TLookupRules::kFreePascal)
      AddLocalIncludePath(unit_file, value);
  }

  // The unit `name` (as written in the uses clause, dots kept), named with
  // `in_path` ("" for none) by the unit last started.
  TUnitLookup FindUnit(std::string_view name, std::string_view in_path);

  std::string FindInclude(const std::string& includer,
                          std::string_view name) override {
    return IncludeFound(includer, name);
  }
  // FindInclude's answer with no copy: valid while the finder lives.
  const std::string& IncludeFound(const std::string& includer,
                                  std::string_view name);
  // Reads an include file of at most kMaxSourceSize bytes (a larger one
  // fails with errno EFBIG); a small one once a walk, kept for the next
  // unit that includes it. `*stamp` is the stamp of what was read.
  bool ReadInclude(const std::string& path, std::string* contents,
                   TFileSystem::TStamp* stamp);
  bool ReadFile(const std::string& path, std::string* contents) override {
    TFileSystem::TStamp stamp;
    return ReadInclude(path, contents, &stamp);
  }
  // ReadInclude with no copy: a text kept for the walk is lent in `*kept`,
  // valid while the finder lives; any other is read into `*storage`.
  bool ReadIncludeText(const std::string& path, TReadBuffer* storage,
                       std::optional<std::string_view>* kept,
                       TFileSystem::TStamp* stamp);
  bool ReadFileText(const std::string& path, TReadBuffer* storage,
                    std::optional<std::string_view>* kept) override {
    TFileSystem::TStamp stamp;
    return ReadIncludeText(path, storage, kept, &stamp);
  }
  // The buffer unit files are read into, one after the other, kept for the
  // walk; nullptr while it is lent (a unit read while another one is).
  // Whoever takes it gives it back with ReturnUnitBuffer.
  TReadBuffer* TakeUnitBuffer() {
    if (unit_buffer_lent_) return nullptr;
    unit_buffer_lent_ = true;
    return &unit_buffer_;
  }
  void ReturnUnitBuffer() { unit_buffer_lent_ = false; }
  // The stamp the file had when ReadInclude first read it; false when it
  // has not read it.
  bool ReadStamp(const std::string& path, TFileSystem::TStamp* stamp) const;
  std::string HostPath(const std::string& path) override;

  // The stamp of the file `path` without reading it, asked of the file
  // system once a walk (a file read in the walk has the stamp of that
  // reading). False when there is no such file.
  bool StampOf(const std::string& path, TFileSystem::TStamp* stamp);

 private:
  // Adds the spellings of the file name `name` that the compiler tries,
  // in order, to `*names`.
  void AddSpellings(std::string_view name,
                    std::vector<std::string>* names) const;
  // The same for each source extension in turn, of the unit file name
  // `file` (without extension).
  void AddSourceSpellings(std::string_view file,
                          std::vector<std::string>* names) const;
  // The file `name` (which may hold folders) names from `folder`, tried
  // as the compiler tries it.
  std::string Find(const std::string& folder, std::string_view name);
  // The first of `names` in the first of `folders` to hold one; "" for
  // none.
  std::string FindInFolders(const std::vector<const std::string*>& folders,
                            const std::vector<std::string>& names);
  // The first of `names` (file names, in the order tried in each folder)
  // in `folders`, then in the folder index's search path `search_path`.
  std::string FindFirst(const std::vector<const std::string*>& folders,
                        size_t search_path,
                        const std::vector<std::string>& names);
  // A unit's source or compiled file as `file_name` (the name, or its
  // first eight letters) in every folder and under every scope; `*found`
  // is filled when there is one.
  bool FindSource(std::string_view file_name, std::string_view full_name,
                  std::string_view in_path, TUnitLookup* found);
  bool FindCompiled(std::string_view file_name, std::string_view full_name,
                    std::string_view in_path, TUnitLookup* found);
  // A unit of a package lazbuild compiles before the project.
  bool FindCompiledFirst(std::string_view name, TUnitLookup* found);
  // The folders `value` of a path directive names, from `first_base` for
  // its first part and the current folder for the others, added to `*to`.
  void AddDirectiveFolders(std::string_view value,
                           const std::string& first_base,
                           std::vector<std::string>* to);
  // The lookups themselves.
  TUnitLookup LookUpUnit(std::string_view name, std::string_view in_path);
  std::string LookUpInclude(const std::string& includer,
                            std::string_view written);
  std::string LookUpHostPath(const std::string& path, bool* listed);
  // `name` under unit scope number `scope`, 1-based ("SCOPE.NAME"); 0 is
  // none (the name itself).
  std::string Scoped(size_t scope, std::string_view name) const;
  // The folders searched for sources (`compiled` false) or compiled units
  // before the unit path, in order; `in_path` gives fpc its output folder.
  std::vector<const std::string*> Folders(bool compiled,
                                          std::string_view in_path,
                                          std::string* scratch) const;

  TFileSystem& fs_;
  TFolderIndex index_;
  TLookupRules rules_;
  std::string project_dir_;
  std::string main_dir_;
  std::string output_dir_;
  std::vector<std::string> folders_;
  std::vector<std::string> unit_path_;
  std::vector<std::string> include_path_;
  size_t unit_search_path_ = 0;  // in index_
  size_t include_search_path_ = 0;
  // The packages compiled before the project: where their compiled units
  // will be, and the search path (in index_) of their sources.
  struct TCompiledFirst {
    std::string output_dir;
    std::vector<std::string> folders;  // of its sources, in order
    size_t sources = 0;                // their search path
  };
  std::vector<TCompiledFirst> compiled_first_;
  std::vector<std::string> scopes_;
  std::vector<std::string> source_extensions_;
  std::vector<std::string> local_unit_path_;
  std::vector<std::string> local_include_path_;
  std::string include_key_;  // IncludeFound's, kept for its buffer
  std::unordered_map<std::string, std::string> host_folders_;
  struct TKeptText {
    TReadBuffer text;
    TFileSystem::TStamp stamp;
  };
  // Node-based, so a text lent stays where it is as the map grows.
  std::unordered_map<std::string, TKeptText> include_texts_;
  TReadBuffer unit_buffer_;
  bool unit_buffer_lent_ = false;
  TLookupMemo memo_;
  // By path: the stamp, or a size of -1 for no such file.
  std::unordered_map<std::string, TFileSystem::TStamp> stamps_;
  std::unordered_map<std::string, TFileSystem::TStamp> read_stamps_;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_FINDER_H_
