// Lazarus projects (.lpi) and packages (.lpk) read into a TProjectConfig
// the way lazbuild compiles them: the main source, the active build mode's
// compiler options, and what the required packages add (see
// lazarus_build.h), as fpc options handed to TFpcOptions.
//
// A project's main source is the unit its <Units> list names as the main
// one. Its build mode is `choices.build_mode` when given, else the one the
// project (or its session file, .lps) marks active, else the first; a
// build mode that does not exist is a warning naming those that do, and
// the first is used. A package's units are the roots of its walk: its main
// source (NAME.pas beside the .lpk) when there is one, and every unit file
// it compiles.
//
// The Lazarus folder comes from `choices.lazarus_dir`, $LAZARUSDIR or the
// installed lazbuild; the user's package links from
// $HOME/.lazarus/packagefiles.xml. Nothing is written.
#ifndef TARNWICK_PROJECT_LAZARUS_PROJECT_H_
#define TARNWICK_PROJECT_LAZARUS_PROJECT_H_

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/lazarus_build.h"
#include "project/project_config.h"
#include "project/project_files.h"

namespace tarnwick {

// One required package as lazbuild would compile it.
struct TLazPackageCompile {
  std::string name;
  std::string dir;
  std::vector<TLazOption> options;
  bool compiled_first = false;  // no compiled units yet (TLazBuild)
};

// A Lazarus project or package as lazbuild would compile it.
struct TLazCompile {
  std::string main_source;                   // absolute
  std::vector<std::string> roots;            // a package's other units
  std::string dir;                           // fpc's working folder
  std::vector<TLazOption> options;           // fpc's command line
  std::vector<std::string> read_from;        // host paths, in the order read
  std::vector<TLazPackageCompile> packages;  // those it requires
};

// Reads the project (.lpi) or package (.lpk) `file` (absolute) into
// `compile`. `main_source`, when not empty, is the main source the user
// named beside a project, which stands instead of the project's own.
TProjectReadStatus ReadLazarusCompile(TFileSystem& fs, const std::string& file,
                                      const std::string& main_source,
                                      const TProjectChoices& choices,
                                      const TWarningSink& warn,
                                      TLazCompile* compile,
                                      std::string* detail);

// The same, with the options applied to `config` after what it holds.
TProjectReadStatus ReadLazarusConfig(TFileSystem& fs, const std::string& file,
                                     const std::string& main_source,
                                     const TProjectChoices& choices,
                                     TProjectConfig* config,
                                     const TWarningSink& warn,
                                     std::string* detail);

// Adds how lazbuild compiles each package `compile` requires to
// `config->packages`, each package's options read as fpc reads them.
void AddPackageBuilds(TFileSystem& fs, const TLazCompile& compile,
                      TProjectConfig* config);

// The .lpi beside a main source: the same name with ".lpi" for its
// extension; "" when `main_source` has no folder.
std::string LpiFileOf(std::string_view main_source);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_PROJECT_H_
