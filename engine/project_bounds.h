// Where a change to a project's files may write without asking: in or
// below the project's folder or a folder of its search path. A unit named
// with "X in '..\..\elsewhere\X.pas'", or one reached through a symbolic
// link that leads out of those folders, lies outside; a project-wide
// rename (replace --exact, the language server's rename) names such files
// and writes them only when the user says so.
//
// Links are followed on both sides, through the project's file system, so
// the answer is about where a write would land. A TProjectBounds is a
// value made from an opened project; it refers to that project's file
// system, which must outlive it.
#ifndef TARNWICK_ENGINE_PROJECT_BOUNDS_H_
#define TARNWICK_ENGINE_PROJECT_BOUNDS_H_

#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "platform/file_system.h"

namespace tarnwick {

class TProjectBounds {
 public:
  explicit TProjectBounds(const TExactProject& project);

  // True when the file `path` (a path of the walk) lies in or below one of
  // folders().
  bool Contains(const std::string& path) const;

  // The project's folder, then its search path's, links followed.
  const std::vector<std::string>& folders() const { return folders_; }

  // True when the source `path` is the project's own, whose declarations
  // a rename may change: in its folders but not in the folder of a
  // Lazarus package it requires, or a unit it names itself with
  // "X in 'path'" wherever that lies. The runtime library's sources and
  // a package's are never the project's own.
  bool Owns(const std::string& path) const;

 private:
  bool InFolder(const std::string& real, const std::string& folder) const;

  TFileSystem& fs_;
  std::vector<std::string> folders_;
  std::vector<std::string> package_folders_;  // links followed
  std::vector<std::string> named_units_;      // links followed
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_PROJECT_BOUNDS_H_
