// Whether the Free Pascal compiler gives its hint "unit not used" (5023)
// at the end of each unit of a build, as fpc 3.2.2 carries {$HINTS} and
// {$WARN 5023} through it:
//   - {$HINTS} is a unit's own setting: a unit starts with the state of
//     the unit that loaded it, and changes it for itself alone.
//   - {$WARN} changes one state for the whole compiler, which a unit also
//     starts with. When a unit the current one loaded (compiled it from
//     its source) is done, the compiler puts back the current unit's own
//     changes, made before its uses clause was read, over the defaults,
//     and then forgets them: after a second such unit, a {$WARN 5023 OFF}
//     written before the uses clause is gone (parser.pas: compile,
//     RestoreLocalVerbosity then FreeLocalVerbosity).
// The order comes from engine/compile_order.h, the changes from each
// unit's index.
#ifndef TARNWICK_SYMBOLS_HINT_SWITCHES_H_
#define TARNWICK_SYMBOLS_HINT_SWITCHES_H_

#include <cstdint>
#include <vector>

#include "engine/compile_order.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

// For each unit of the walk the order was made from: true when the hint
// is shown at its end. `units` gives each walk unit's number in `index`
// (read whole), or kNone.
std::vector<bool> UnusedUnitHintsShown(TSymbolIndex& index,
                                       const std::vector<uint32_t>& units,
                                       const TCompileOrder& order);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_HINT_SWITCHES_H_
