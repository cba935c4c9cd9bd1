// The symbols of a project the engine opened: its units found through the
// project's own finder (the units the walk placed first), read with the
// target's and the project's symbols and the project's language mode; the
// units it has only compiled read from the runtime's sources (see
// engine/runtime_sources.h).
//
// Borrows the project, which must outlive it, and the cache of readings
// when given one (symbols/unit_cache.h); owns the index.
#ifndef TARNWICK_SYMBOLS_PROJECT_SYMBOLS_H_
#define TARNWICK_SYMBOLS_PROJECT_SYMBOLS_H_

#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "symbols/finder_sources.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

class TProjectSymbols {
 public:
  TProjectSymbols(TExactProject& project, const TWarningSink& warn,
                  TUnitCache* cache = nullptr);

  TSymbolIndex& index() { return index_; }
  // The project's units as the walk found them, each read: the ones whose
  // references count.
  const std::vector<uint32_t>& units() const { return units_; }
  TUnitSources& sources() { return sources_; }

 private:
  TRuntimeSources runtime_;
  TFinderSources sources_;
  TSymbolIndex index_;
  std::vector<uint32_t> units_;
};

// How a project's units are read before any directive: the target's
// dialect with the project's own mode (-M, .lpi) applied.
TDialect ProjectDialect(const TExactProject& project);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_PROJECT_SYMBOLS_H_
