// A project read as the compilers read it: its settings from the files
// that hold them, the target's predefined symbols, and the walk of its
// units. This is the one engine behind the terminal tool's exact mode, the
// language server and, through the server, the IDE.
//
// OpenExactProject reads through the TFileSystem it is given, reports
// warnings to a sink, and never touches the process's current directory.
// The TExactProject it fills is a value owned by the caller; it refers to
// the file system, which must outlive it.
#ifndef TARNWICK_ENGINE_EXACT_PROJECT_H_
#define TARNWICK_ENGINE_EXACT_PROJECT_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/unit_finder.h"
#include "engine/unit_walk.h"
#include "pascal/targets.h"
#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/project_config.h"
#include "project/project_files.h"

namespace tarnwick {

class TSettingsCache;

// What to open, and how.
struct TExactRequest {
  std::string project;  // absolute Windows path of PROJECT (or a folder)
  std::string target;   // "" for the default (see pascal/targets.h)
  // Applied after the target's and the project's own symbols.
  std::vector<TSymbolChange> symbols;
  TProjectChoices choices;
  // Free Pascal's source tree, for the sources of the units the project
  // has only compiled (absolute); "" for $FPCDIR, else
  // /usr/share/fpcsrc/VERSION (Debian's fpc-source), when they hold one.
  std::string fpc_source;
  // Where the settings of earlier runs are kept; null to read them always.
  // Must outlive the opening.
  TSettingsCache* settings_cache = nullptr;
  // Makes a file system of its own for a helper thread that reads units
  // ahead of the walk (engine/scan_ahead.h), the same files as the one the
  // opening is given; null to read them all on the walk's thread.
  std::function<std::unique_ptr<TFileSystem>()> read_ahead;
};

// Why a project could not be opened.
struct TExactFailure {
  enum class TKind {
    kBadTarget,          // `detail` says why; a usage error
    kUnreadableProject,  // `detail` is the project's path
    kMalformedProject,   // `detail` names the file and line
    kNoMainSource,       // `detail` is the missing main source's host path
  };
  TKind kind = TKind::kUnreadableProject;
  std::string detail;
};

struct TExactProject {
  std::string project_file;  // as requested
  TProjectConfig config;     // what the project's files say
  TTarget target;            // with the project's and request's symbols
  std::unique_ptr<TUnitFinder> finder;
  TWalkResult walk;
  // The found units' indexes into walk.units, sorted by name.
  std::vector<size_t> sorted;
  // The target's own symbols and reading, before the project's settings:
  // what the runtime's units were built with.
  TDefines runtime_defines;
  TDialect runtime_dialect;
  // Free Pascal's source tree (a folder holding rtl), "" when none is
  // known.
  std::string fpc_source;

  // The host path to show for a path of the walk.
  std::string HostPath(const std::string& path) const {
    return finder->HostPath(path);
  }
};

// What the project part needs to know of `target`'s compiler.
TCompilerInfo CompilerInfoOf(TFileSystem& fs, const TTarget& target);

// Reads the project's settings and walks its units. The settings are read
// in the compilers' order (fpc.cfg, the project file, then
// request.choices.compiler_options) for the target; when they choose
// another (-T, -P, a project's own), that target is made and the settings
// are read again for it. A project that is a folder has the settings of
// fpc.cfg and the options alone, and no units. False, with `*failure`
// set, when it cannot be opened; warnings about anything else go to `warn`
// and the walk goes on past them. `walk` hands each unit file on as the
// walk reads it, lets the caller keep scans between walks, and follows
// progress.
bool OpenExactProject(TFileSystem& fs, const TExactRequest& request,
                      const TWarningSink& warn, TExactProject* project,
                      TExactFailure* failure, const TWalkOptions& walk = {});

// Applies the options of `config` that change how fpc reads sources from
// the start, for the fpc targets: the mode (-M, -S2, -Sd, -So) with its
// symbol, the mode switches (-M<switch>, -Sx; an unknown one is a
// warning), macros (-Sm) and the letter switches (-Sh, -Cr).
void ApplyReadingOptions(const TProjectConfig& config, TDialect* dialect,
                         TDefines* defines, const TWarningSink& warn);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_EXACT_PROJECT_H_
