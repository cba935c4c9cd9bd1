// fpc's hint 5023 ("Unit X not used in Y") for every unit of a walked
// project, as the compiler gives it when building the project: each unit's
// unused uses entries (see unused_units.h), where {$HINTS} and
// {$WARN 5023} leave the hint on at the unit's end (hint_switches.h), in
// the order of the project's sorted units. The terminal tool prints them;
// the language server shows them as hints.
//
// A plain function over an index and a walk the caller owns; the index
// reads the units it needs whole.
#ifndef TARNWICK_SYMBOLS_PROJECT_UNUSED_H_
#define TARNWICK_SYMBOLS_PROJECT_UNUSED_H_

#include <vector>

#include "engine/exact_project.h"
#include "symbols/symbol_index.h"
#include "symbols/unused_units.h"

namespace tarnwick {

std::vector<TUnusedUnit> ProjectUnusedUnits(TSymbolIndex& index,
                                            const TExactProject& project);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_PROJECT_UNUSED_H_
