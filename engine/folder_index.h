// What one walk knows of the folders it looks into: each folder is listed
// once, through TFileSystem::ListFolder, the first time a lookup goes into
// it, and every later lookup there is answered from memory, by the name as
// spelled or ignoring letter case. A compiler that tries a dozen names in
// each folder of a long search path then costs one listing per folder, not
// a system call per name.
//
// The index lives for one walk (a later walk makes a new one to see the
// changes since) and refers to the file system, which must outlive it. A
// folder that cannot be listed (or a file system that cannot list) is
// asked name by name, through one probe, matching as that file system
// matches. Paths are absolute Windows paths. The folders' stamps are
// kept too, for a cache of the lookups to check later.
#ifndef TARNWICK_ENGINE_FOLDER_INDEX_H_
#define TARNWICK_ENGINE_FOLDER_INDEX_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace tarnwick {

class TFolderPrefetch;

// One folder as an index keeps it: its stamp from just before it was
// listed, so that a change while it is listed shows, and its names.
struct TFolderListing {
  // TStamp() when there was no such folder, or when it could not be known.
  TFileSystem::TStamp stamp;
  bool stamp_known = true;  // false when the folder's stamp could not be had
  bool listed = false;      // false when it could not be listed
  std::vector<TFolderEntry> entries;  // in byte order
};

// Lists `folder` through `fs` (links not followed) with its stamp first.
TFolderListing ListFolderStamped(TFileSystem& fs, std::string_view folder);

class TFolderIndex {
 public:
  explicit TFolderIndex(TFileSystem& fs);
  ~TFolderIndex();
  TFolderIndex(const TFolderIndex&) = delete;
  TFolderIndex& operator=(const TFolderIndex&) = delete;

  // The regular file that `name` names from the folder `base`, spelled as
  // found, or "" when there is none. `name` may hold folders ("sub\x.inc",
  // "../inc/x.inc", separators "\" or "/"); an absolute one ("Z:\x.inc",
  // "/x.inc" on base's drive) ignores `base`. Each component is looked up
  // in its folder's listing: exactly as spelled, or with `case_blind` the
  // exact spelling first and otherwise the first name in byte order that
  // matches ignoring letter case, as Windows matches.
  std::string FindFile(std::string_view base, std::string_view name,
                       bool case_blind);

  // True when the folder `folder` holds a regular file spelled exactly
  // `name` (as the paths FindFile gives are spelled).
  bool HoldsExactly(std::string_view folder, std::string_view name);

  // True when `folder` is a folder that can be listed.
  bool IsFolder(std::string_view folder);
  // The names of the folders in `folder`, in byte order.
  std::vector<std::string> Subfolders(std::string_view folder);

  // Makes the folders of a search path (a unit path) one index: which of
  // them holds a name is then one lookup, however long the path. Returns
  // the path's number for FindInSearchPath. Its folders are listed when
  // it is first searched. A list given before gives its number again.
  size_t AddSearchPath(std::vector<std::string> folders);
  // As AddSearchPath, for folders the caller keeps: a list given before
  // is found without a copy, as lookups that ask each time want.
  size_t SearchPathOf(const std::vector<const std::string*>& folders);

  // The regular file that the first folder of search path `path` to hold
  // one of `names` holds, spelled as found; within a folder the name that
  // comes first wins. The names are plain file names (no folders),
  // matched as FindFile matches them. "" when no folder holds one.
  std::string FindInSearchPath(size_t path,
                               const std::vector<std::string>& names,
                               bool case_blind);

  // Takes the listings `prefetch` made (or is making) of the folders this
  // index comes to, in place of listing them. Null stops it; `prefetch`
  // must outlive the use.
  void UsePrefetch(TFolderPrefetch* prefetch) { prefetch_ = prefetch; }
  // How many folders have been listed.
  size_t listings() const { return listings_; }
  // Whether search path `path` has been searched, and so listed.
  bool SearchPathListed(size_t path) const;

  // Each folder looked into, spelled as first asked for, with its stamp
  // from just before it was listed (a size of -1: there was no such
  // folder). While they all keep their stamps, every lookup here finds
  // what it found. False when the stamp of one could not be known.
  bool Stamps(
      std::vector<std::pair<std::string, TFileSystem::TStamp>>* stamps) const;
  // Takes the folders `other` looked into, with their stamps, into what
  // Stamps gives: lookups made there are kept with this index's.
  void AdoptStamps(const TFolderIndex& other);

 private:
  struct TFolder;
  struct TSearchPath;
  struct TSearchPathTable;
  // The number of the search path of `folders`, or paths_.size() when
  // there is none yet.
  size_t FindSearchPath(const std::vector<const std::string*>& folders) const;
  // Lists the path's folders, once.
  void ListAll(TSearchPath& path);
  // The path's table of the names with `extension`, upper-cased with
  // `case_blind`, made on first use.
  const TSearchPathTable& Table(TSearchPath& path, std::string_view extension,
                                bool case_blind);
  // The folder at `path` (spelled as found), listed on first use.
  TFolder& Folder(std::string_view path);
  // The entry of `folder` that `name` names, or nullptr.
  TFolderEntry* Lookup(TFolder& folder, std::string_view name, bool case_blind);
  // What `entry` of `folder` is (kOther for none); a link is followed the
  // first time, and the answer kept.
  TFolderEntry::TKind KindOf(const TFolder& folder, TFolderEntry* entry);

  TFileSystem& fs_;
  TFolderPrefetch* prefetch_ = nullptr;
  std::unique_ptr<TFileProbe> probe_;  // made when first needed
  // By upper-cased path, so that every spelling of a folder shares one.
  std::unordered_map<std::string, std::unique_ptr<TFolder>> folders_;
  std::vector<std::unique_ptr<TSearchPath>> paths_;
  // The folder of the last lookup, as asked for, and what it is.
  std::string last_path_;
  TFolder* last_folder_ = nullptr;
  size_t listings_ = 0;
  bool stamps_known_ = true;
  // Another index's folders that this one has not looked into.
  std::vector<std::pair<std::string, TFileSystem::TStamp>> adopted_;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_FOLDER_INDEX_H_
