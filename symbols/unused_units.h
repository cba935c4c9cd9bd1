// The Free Pascal compiler's hint 5023 ("Unit X not used in Y", fpc -vh)
// for one unit, worked out from the sources: the uses entries from which
// nothing is used, as TUnitUsage counts it. Never given for
//   - an entry whose unit has initialization or finalization code (see
//     init_code.h), once that unit is compiled: using it runs that code.
//     A unit still being compiled when the using unit is finished (it
//     came to the using unit through its own implementation uses, see
//     engine/compile_order.h) has no such mark yet, and the compiler gives
//     the hint all the same: the unit is in the program anyway;
//   - an entry whose unit cannot be read, or that names the unit itself or
//     a unit named before (the compiler refuses those);
//   - the units the compiler adds without an entry (System, objpas...);
//   - any entry of a unit at whose end {$HINTS} or {$WARN 5023} have the
//     hint off: the caller asks UnusedUnitHintsShown (hint_switches.h),
//     which follows them through the compile order. (The project's own
//     message settings, -vh- or -vm5023, are not applied: asking for the
//     list is asking for these hints.)
// Both clauses count alike: an implementation entry is hinted as an
// interface one is.
//
// Plain functions over an index and usage the caller owns.
#ifndef TARNWICK_SYMBOLS_UNUSED_UNITS_H_
#define TARNWICK_SYMBOLS_UNUSED_UNITS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "symbols/symbol_index.h"
#include "symbols/unit_usage.h"

namespace tarnwick {

struct TUnusedUnit {
  std::string path;  // the file holding the entry (an include is its own)
  uint32_t line = 0;
  uint32_t col = 0;    // of the entry's first name, in bytes, 1-based
  uint32_t entry = 0;  // into the unit's TUnitIndex::uses
  // The unit named, spelled as it declares itself (as the compiler says
  // it), and the using unit likewise; a program without a heading is
  // "Program", as the compiler calls it.
  std::string name;
  std::string user;
};

// The entries of unit `u` (read whole) nothing is used from, in order.
// `unfinished`: the names (upper case) of the units still being compiled
// when `u` is finished.
std::vector<TUnusedUnit> UnusedUnits(
    TSymbolIndex& index, TUnitUsage& usage, uint32_t u,
    const std::vector<std::string>& unfinished = {});

// The name of unit `u` as its heading spells it ("System.SysUtils");
// `fallback` when it has none or its file cannot be read.
std::string DeclaredUnitName(TSymbolIndex& index, uint32_t u,
                             const std::string& fallback);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_UNUSED_UNITS_H_
