// The sources of the units a project has only compiled: the runtime of
// Free Pascal (RTL, FCL and the other packages) and the Lazarus packages
// (the LCL...), each found and read the way it was built, so that names
// declared there resolve to their declarations.
//
// Free Pascal's units come from its source tree (TRuntimeSettings::
// fpc_source). A compiled unit lies in a folder named after what built it
// (units/x86_64-linux/rtl/sysutils.ppu, .../fcl-base/contnrs.ppu):
//   - rtl: rtl/OS/Makefile.fpc (OS's folder as rtl/Makefile.fpc's
//     dirs_OS names it). An explicit rule gives the unit's source and
//     the options it adds ("$(COMPILER) -Fi$(OBJPASDIR)/sysutils
//     $(UNIXINC)/sysutils.pp"); an implicit unit of a Makefile with an
//     [install] buildunit is built by that unit's rule, looked for in its
//     -Fu folders; any other is make's pattern rule, NAME.pp then NAME.pas
//     in the Makefile's folder, then sourcedir and includedir. Every unit
//     gets includedir as -Fi, unitdir as -Fu, the Makefile's FPCOPT and
//     -d<cpu>; make's working folder is the Makefile's.
//   - any other name: packages/NAME/fpmake.pp, whose unit file is looked
//     for in the package's source path; -Fi is the unit's include path,
//     then the package's, -Fu its unit path, then the package's options
//     and the unit's; fpmake's working folder is the package's.
// The system and processor sets of fpmake.pp use fpmkunit's constants,
// read from packages/fpmkunit/src/fpmkunit.pp.
//
// A Lazarus package's compiled units lie in its output folder: a unit
// found there is looked up as lazbuild compiled the package
// (TProjectConfig::packages).
//
// A unit that is not found at all (no compiled file either) is looked for
// by name: first in each Lazarus package the project requires (one that
// does not come compiled, lazbuild compiles from its files before the
// project), then among the RTL's units and every package's of the Free
// Pascal tree. A compiled unit in a folder that names no package has no
// source here: never a guess.
//
// Each unit is read with the target's own symbols (not the project's: the
// runtime was not built with them), the compiler's default mode, and what
// its build adds (-d, -M, -S, -Fi); includes are looked for as fpc looks
// for them there.
//
// A TRuntimeSources refers to the file system, which must outlive it;
// everything it reads (Makefile.fpc, fpmake.pp) is read once, when first
// needed. Paths are absolute Windows paths.
#ifndef TARNWICK_ENGINE_RUNTIME_SOURCES_H_
#define TARNWICK_ENGINE_RUNTIME_SOURCES_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/folder_index.h"
#include "engine/fpmake_scripts.h"
#include "engine/unit_finder.h"
#include "pascal/defines.h"
#include "pascal/dialect.h"
#include "pascal/preprocessor.h"
#include "platform/file_system.h"
#include "project/fpc_makefile.h"
#include "project/fpmake_script.h"
#include "project/project_config.h"

namespace tarnwick {

struct TRuntimeSettings {
  std::string fpc_source;  // Free Pascal's source tree; "" for none
  std::string os, cpu, version;
  TDefines defines;  // the target's own symbols
  TDialect dialect;  // how its compiler reads before any option
  std::vector<TPackageBuild> packages;
};

struct TExactProject;
// The settings for `project`'s runtime: its target's own symbols, its
// fpc_source and the packages its project file requires.
TRuntimeSettings RuntimeSettingsOf(const TExactProject& project);

class TRuntimeSources {
 public:
  // `scripts`, when given, are the package scripts of the same tree and
  // target that other TRuntimeSources (on other threads) share; otherwise
  // it reads its own.
  TRuntimeSources(TFileSystem& fs, TRuntimeSettings settings,
                  std::shared_ptr<TFpMakeScripts> scripts = nullptr);
  ~TRuntimeSources();
  TRuntimeSources(const TRuntimeSources&) = delete;
  TRuntimeSources& operator=(const TRuntimeSources&) = delete;

  // The source of the unit `name` (upper case) that the project found
  // only as the compiled file `compiled` ("" when it found none); "" when
  // there is none here.
  std::string FindSource(std::string_view name, const std::string& compiled);

  // True when `path` is a source FindSource gave.
  bool Owns(const std::string& path) const;
  // Its package scripts, to share with another TRuntimeSources of the same
  // settings.
  const std::shared_ptr<TFpMakeScripts>& scripts() const { return scripts_; }

  // How the source `path` is read: its build's include source (a finder
  // that lives as long as this), symbols and mode.
  struct TBuildReading {
    TUnitFinder* includes = nullptr;
    const TDefines* defines = nullptr;
    const TDialect* dialect = nullptr;
  };
  // False when `path` is none of FindSource's.
  bool ReadingOf(const std::string& path, TBuildReading* reading);
  // A preprocessor over `contents`, the text of the source `path`, read
  // so; nullptr when `path` is none of FindSource's.
  std::unique_ptr<TPreprocessor> Open(const std::string& path,
                                      std::string contents,
                                      const TWarningSink& warn);

 private:
  struct TBuild;
  // A build made from fpc options, taken from the folder `dir`.
  size_t MakeBuild(const std::string& key, const std::string& dir,
                   const std::vector<std::string>& options);
  size_t PackageBuild(size_t package);
  // A build of the folder `dir` with `config`'s options, added: its
  // number.
  size_t AddBuild(const std::string& dir, const TProjectConfig& config);
  std::string Found(const std::string& path, size_t build);

  // Free Pascal's tree.
  bool ReadRtl();
  std::string FromRtl(const std::string& lower, bool listed_only);
  const std::vector<TFpMakePackage>* Script(const std::string& folder);
  std::string FromPackage(const std::string& folder, const std::string& lower);
  std::string FromAnyPackage(const std::string& lower);
  // The first of NAME.pp, NAME.pas (`name` may hold folders) in
  // `folders`, each extension through every folder first, as make's
  // pattern rules try them; "" for none.
  std::string FindInFolders(const std::vector<std::string>& folders,
                            const std::string& name, bool pp_first);

  std::string FromLazarus(std::string_view name, const std::string& folder);

  TFileSystem& fs_;
  TFolderIndex index_;
  TRuntimeSettings settings_;
  std::vector<std::unique_ptr<TBuild>> builds_;
  std::map<std::string, size_t> build_keys_;
  std::map<std::string, size_t> owned_;      // upper-case path -> build
  std::map<size_t, size_t> package_builds_;  // Lazarus package -> build

  bool rtl_tried_ = false;
  std::string rtl_dir_;
  std::unique_ptr<TFpcMakefile> rtl_;
  std::set<std::string> rtl_units_;
  std::shared_ptr<TFpMakeScripts> scripts_;
  // The scripts looked through for a unit by name, by folder: each is
  // read once, and read as a script only when it may name the unit
  // (FpMakeMayName).
  struct TScriptLiterals {
    bool builds = false;
    std::string literals;
  };
  std::map<std::string, TScriptLiterals> script_literals_;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_RUNTIME_SOURCES_H_
