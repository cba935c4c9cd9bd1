// The Lazarus packages a project or package requires, found by name as
// lazbuild finds them and each read once: a file the requirer prefers,
// then the package links (lazarus_links.h), then the file the requirer
// names, then NAME.lpk beside the requirer; a candidate that cannot be read
// or holds another package is passed over. A package that cannot be found
// is a warning at the line that requires it; the rest goes on.
//
// Ordered() gives them in lazbuild's order: each package once, by its
// level in the dependency graph and then its name, the deepest last for a
// project and first for a package. fpc's own packages (FPMake) are fpc's
// business and left out.
//
// A TLazPackageGraph owns the packages it read, which live as long as it;
// it refers to the file system, the macros and the sink, which must
// outlive it.
#ifndef TARNWICK_PROJECT_LAZARUS_GRAPH_H_
#define TARNWICK_PROJECT_LAZARUS_GRAPH_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/lazarus_links.h"
#include "project/lazarus_macros.h"
#include "project/lazarus_options.h"
#include "project/lazarus_package.h"

namespace tarnwick {

// What is compiled: a project (in one build mode) or a package.
struct TLazOwner {
  std::string target;  // the build matrix's name: "#project" or the package's
  std::string file;    // the .lpi or .lpk, absolute
  std::string host_file;  // for messages
  std::string dir;        // its folder: relative paths and fpc's working folder
  const TLazCompilerOptions* options = nullptr;
  const std::vector<TLazDependency>* required = nullptr;
  const TLazPackage* package = nullptr;  // when a package
  // Projects leave out packages that are only for the IDE.
  bool skip_design_time = false;
};

// A package as the owner of its own compilation.
TLazOwner LazOwnerOf(const TLazPackage& package);

class TLazPackageGraph {
 public:
  // `lazarus_dir` and `user_links` (the user's packagefiles.xml) are
  // absolute, or "" when unknown; `globals` expands the global links.
  TLazPackageGraph(TFileSystem& fs, std::string lazarus_dir,
                   std::string user_links, const TLazMacros& globals,
                   const TWarningSink& warn);
  ~TLazPackageGraph();

  // The package `dep` of `by` names, or null when it cannot be found.
  const TLazPackage* Open(const TLazDependency& dep, const TLazOwner& by);

  // The packages `owner` requires, directly or not, in lazbuild's order:
  // the deepest first when `compile_order`, else last.
  std::vector<const TLazPackage*> Ordered(const TLazOwner& owner,
                                          bool compile_order,
                                          bool skip_design_time);

  // The .lpk files and the link files read, as host paths, in order.
  const std::vector<std::string>& read_from() const { return read_from_; }

 private:
  void ReadLinks(const TLazOwner& by);

  TFileSystem& fs_;
  std::string lazarus_dir_;
  std::string user_links_;
  const TLazMacros& globals_;
  TWarningSink warn_;
  bool links_read_ = false;
  bool told_no_lazarus_ = false;
  TLazPackageLinks links_;
  // By upper-cased name; null when it could not be found.
  std::map<std::string, std::unique_ptr<TLazPackage>> packages_;
  std::vector<std::string> read_from_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_GRAPH_H_
