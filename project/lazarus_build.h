// What lazbuild passes to fpc when it compiles a Lazarus project or
// package, worked out as lazbuild works it out, as the command line it
// would be (for TFpcOptions to read):
//
//   -T, -P      the target, when the owner sets one
//   -M, -S      the syntax mode and switches
//   -n, @FILE   fpc.cfg left out, another configuration file read
//   -Fi         its include folders, then those of the packages it
//               requires (their usage options)
//   -Fu         its unit folders, then the packages' (for LCL and the like,
//               their compiled units' folders), then its own folder
//   -FU         its unit output folder
//   options     the packages' custom options, then its own (with the build
//               matrix's), split as a shell would
//
// The packages required come in lazbuild's order (lazarus_graph.h). Each
// package's values are expanded in its own macros ($(PkgOutDir),
// $(PkgDir), its build macros) over the global ones ($(TargetOS),
// $(LCLWidgetType), $(LazarusDir)...).
// Build macro values come from the packages required (the values of the
// macros they declare), the owner's <Conditionals> script (which may also
// add search paths and options), the project's build matrix for the
// active build mode, and the defaults, in that order, as in lazbuild.
//
// lazbuild marks a package compiled in its output folder with the file
// NAME.compiled there. A package it cannot compile in its output folder
// (one it cannot create) it compiles into a folder of the user's instead:
// $(ConfDir)/lib/NAME/ and the output folder's own relative path, and
// $(PkgOutDir) is that folder when the package is compiled there and not
// in its own. When neither holds the mark, lazbuild compiles the package
// before the project (CompiledFirst).
//
// A TLazBuild lives for one reading; it refers to the file system,
// environment and sink, which must outlive it.
#ifndef TARNWICK_PROJECT_LAZARUS_BUILD_H_
#define TARNWICK_PROJECT_LAZARUS_BUILD_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/lazarus_graph.h"
#include "project/lazarus_macros.h"
#include "project/lazarus_options.h"
#include "project/lazarus_package.h"
#include "project/process_environment.h"

namespace tarnwick {

// One option on fpc's command line, and where it came from.
struct TLazOption {
  std::string text;       // "-Fu/usr/lib/lazarus/2.2.6/lcl/units/x86_64-linux"
  std::string host_file;  // the file that gave it
  int line = 0;

  bool operator==(const TLazOption&) const = default;
};

struct TLazBuildSettings {
  std::string lazarus_dir;  // absolute, or "" when unknown
  // The user's packagefiles.xml (absolute), or "".
  std::string user_links;
  // The project's build mode and build matrix ("" and none for a package).
  std::string mode;
  std::vector<TLazMatrixOption> matrix;
  // The project's own target, which every package is compiled for.
  std::string target_os, target_cpu;
  // The project's folder, $(ProjPath): "" for a package.
  std::string project_dir;
};

class TLazBuild {
 public:
  TLazBuild(TFileSystem& fs, const TProcessEnvironment& env,
            TLazBuildSettings settings, const TWarningSink& warn);
  ~TLazBuild();

  // The packages `owner` requires, directly or not, in the order their
  // options come on its command line.
  std::vector<const TLazPackage*> Required(const TLazOwner& owner);

  // What lazbuild passes to fpc for `owner`, in order.
  std::vector<TLazOption> CompilerOptions(const TLazOwner& owner);
  // Whether the package `owner` has no compiled units yet, in its output
  // folder or the user's: lazbuild compiles it before the project.
  bool CompiledFirst(const TLazOwner& owner);

  // Every file read for packages: the .lpk files and the link files, as
  // host paths, in the order read.
  const std::vector<std::string>& read_from() const {
    return graph_.read_from();
  }

 private:
  using TValues = std::map<std::string, std::string>;  // upper-cased names

  std::vector<std::string> SearchPath(const TLazText& value,
                                      const TLazMacros& macros,
                                      const TLazOwner& owner);
  TValues BuildValues(const TLazOwner& owner);
  const TLazMacros& Macros(const TLazOwner& owner);
  std::string FallbackOutputDir(const TLazOwner& owner, const std::string& dir);

  void Override(const TLazOwner& owner, TValues* values);
  std::string Value(const TLazOwner& owner, const char* name);

  TFileSystem& fs_;
  const TProcessEnvironment& env_;
  TLazBuildSettings settings_;
  TWarningSink warn_;
  TLazMacros globals_;
  TLazPackageGraph graph_;
  std::map<std::string, std::unique_ptr<TLazMacros>> macros_;  // by owner file
  std::map<std::string, TValues> values_;                      // by owner file
  std::set<std::string> computing_;   // owners whose values are being made
  std::set<std::string> uncompiled_;  // packages compiled first, by file
};

// Splits custom options as Lazarus splits them into parameters: at blanks
// and line breaks, '...' and "..." holding blanks, the quotes dropped.
std::vector<std::string> SplitLazOptions(std::string_view text);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_BUILD_H_
