// Where exact mode finds unit and include files: the folders to search
// (the project folder, the .DOF search path as the compilers read it, the
// current directory) and case-blind lookup through the file system.
//
// Paths are Windows paths on the process's TFileSystem. A TUnitFinder
// lives for one walk and holds one probe, one consistent look at the
// folders, for all its lookups.
#ifndef TARNWICK_PASCAL_UNIT_FINDER_H_
#define TARNWICK_PASCAL_UNIT_FINDER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/preprocessor.h"
#include "platform/file_system.h"

namespace tarnwick {

// The entries of a search path value as the compilers read it: split at
// ";", each entry trimmed, blanks inside a folder name kept, empty entries
// dropped, no length cut.
std::vector<std::string> SplitSearchPath(std::string_view value);

class TUnitFinder : public TIncludeSource {
 public:
  // `project_file` is the project's main file (absolute). Reads the search
  // path from the project's .DOF beside it; a .DOF that exists but cannot
  // be read is reported to `warn`.
  TUnitFinder(TFileSystem& fs, const std::string& project_file,
              const TWarningSink& warn);

  // The folders searched, in order, absolute.
  const std::vector<std::string>& folders() const { return folders_; }
  const std::string& project_dir() const { return project_dir_; }

  // The file of unit `name` (an identifier, possibly dotted), or "". A
  // non-empty `in_path` (from "X in 'path'") is tried first, relative to
  // the project folder.
  std::string FindUnit(std::string_view name, std::string_view in_path);

  std::string FindInclude(const std::string& includer,
                          std::string_view name) override;
  bool ReadFile(const std::string& path, std::string* contents) override;
  std::string HostPath(const std::string& path) override;

 private:
  std::string Absolute(std::string_view path, const std::string& base) const;

  TFileSystem& fs_;
  std::unique_ptr<TFileProbe> probe_;
  std::string project_dir_;
  std::vector<std::string> folders_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_UNIT_FINDER_H_
