// Where exact mode finds unit and include files: the project's folder, the
// unit path of its configuration, and the project's folder again as the
// compiler's working folder, with case-blind lookup through the file
// system.
//
// Paths are Windows paths on the TFileSystem given, which must outlive the
// finder. A TUnitFinder lives for one walk and holds one probe, one
// consistent look at the folders, for all its lookups. It never reads or
// changes the process's current directory: the project's folder stands for
// the folder the compiler would run in.
#ifndef TARNWICK_ENGINE_UNIT_FINDER_H_
#define TARNWICK_ENGINE_UNIT_FINDER_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/preprocessor.h"
#include "platform/file_system.h"
#include "project/project_config.h"

namespace tarnwick {

class TUnitFinder : public TIncludeSource {
 public:
  // `project_dir` is the project's folder (absolute).
  TUnitFinder(TFileSystem& fs, const TProjectConfig& config,
              const std::string& project_dir);

  // The folders searched, in order, absolute.
  const std::vector<std::string>& folders() const { return folders_; }
  const std::string& project_dir() const { return project_dir_; }
  TFileSystem& file_system() const { return fs_; }

  // The file of unit `name` (an identifier, possibly dotted), or "". A
  // non-empty `in_path` (from "X in 'path'") is tried first, relative to
  // the project folder.
  std::string FindUnit(std::string_view name, std::string_view in_path);

  std::string FindInclude(const std::string& includer,
                          std::string_view name) override;
  bool ReadFile(const std::string& path, std::string* contents) override;
  std::string HostPath(const std::string& path) override;

 private:
  TFileSystem& fs_;
  std::unique_ptr<TFileProbe> probe_;
  std::string project_dir_;
  std::vector<std::string> folders_;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_FINDER_H_
