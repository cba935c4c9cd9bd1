// The symbols of a project the engine opened: its units found through the
// project's own finder (the units the walk placed first), read with the
// target's and the project's symbols and the project's language mode; the
// units it has only compiled read from the runtime's sources (see
// engine/runtime_sources.h).
//
// Every unit of the walk is read when it is made, unless `lazy`: then a
// unit is read only when a question first needs it (ReadFor, units(), or
// the resolution of a name through a uses clause), so that a question
// about one place reads, or takes from the cache, only the units it
// depends on. Answers are the same either way; the warnings of a unit
// nothing needed are not given.
//
// Where many units must be read afresh at once, helper threads read them
// ahead (symbols/index_ahead.h), each through a file system that
// `helper_fs` makes, when given.
//
// Borrows the project, which must outlive it, and the cache of readings
// when given one (symbols/unit_cache.h); owns the index.
#ifndef TARNWICK_SYMBOLS_PROJECT_SYMBOLS_H_
#define TARNWICK_SYMBOLS_PROJECT_SYMBOLS_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "symbols/finder_sources.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

class TProjectSymbols {
 public:
  using TFileSystemMaker = std::function<std::unique_ptr<TFileSystem>()>;
  TProjectSymbols(TExactProject& project, const TWarningSink& warn,
                  TUnitCache* cache = nullptr, bool lazy = false,
                  TFileSystemMaker helper_fs = {});
  ~TProjectSymbols();
  TProjectSymbols(const TProjectSymbols&) = delete;
  TProjectSymbols& operator=(const TProjectSymbols&) = delete;

  TSymbolIndex& index() { return index_; }
  // The project's units as the walk found them, each read (now, when they
  // were not yet): the ones whose references count.
  const std::vector<uint32_t>& units();
  // The project's units that may hold a place of the declaration `d`:
  // units(), but for those whose kept readings show that they never spell
  // its name, which are left unread (a unit's name may be spelt in parts:
  // then every unit).
  std::vector<uint32_t> UnitsFor(TDeclRef d);
  // Reads what a question about a place in the file `path` needs: the
  // units of the walk that are that file, or every unit of the walk when
  // none is (an include file, or a file the walk did not reach).
  void ReadFor(const std::string& path);
  // The question will need (most of) the walk's units: when they must be
  // read afresh, helpers start reading them, and the units they use, now.
  void ReadAhead();
  // Stops the helpers, dropping what they read and no one took: for a
  // caller done with questions that keeps this object to the end.
  void StopReadingAhead();
  TUnitSources& sources() { return sources_; }

 private:
  // Reads the units `paths` whole, in order, adding those read to
  // `*read`; those of them in `fresh` (not held by the cache) are shared
  // with helper threads when there are enough.
  void ReadAll(const std::vector<std::string>& paths,
               std::vector<std::string> fresh, std::vector<uint32_t>* read);
  // Starts helpers reading the units `fresh` whole, then the units the
  // walk's use, when there are enough to share and none have started.
  void StartHelpers(std::vector<std::string> fresh);

  TExactProject& project_;
  TFileSystemMaker helper_fs_;
  TRuntimeSources runtime_;
  TFinderSources sources_;
  TSymbolIndex index_;
  TUnitCache* cache_;
  std::vector<std::string> walk_paths_;  // still to read, in walk order
  std::vector<uint32_t> units_;
  std::unique_ptr<class TIndexAhead> ahead_;  // helpers, while they help
};

// How a project's units are read before any directive: the target's
// dialect with the project's own mode (-M, .lpi) applied.
TDialect ProjectDialect(const TExactProject& project);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_PROJECT_SYMBOLS_H_
