// Reads one unit, program, library or package into a TUnitIndex: its
// declarations with their places, scopes, types and unresolved chains of
// names (see unit_index.h). Only the tokens `source` hands out are read,
// so inactive code is skipped and includes are expanded; each include is
// its own file in the index's file list.
//
// Never fails: a source that does not read as Pascal gets a warning with
// its place through `warn`, and the rest is indexed. The language mode
// and its switches are the preprocessor's: the project's, then {$MODE}.
//
// With `interface_only`, a unit is read up to its implementation section
// only: what other units can see of it, at a fraction of the cost. What
// such a reading gives is the start of a full one's: the same records at
// the same positions, so a full reading can take its place.
#ifndef TARNWICK_SYMBOLS_PARSE_UNIT_H_
#define TARNWICK_SYMBOLS_PARSE_UNIT_H_

#include <string_view>

#include "pascal/preprocessor.h"
#include "symbols/names.h"
#include "symbols/unit_index.h"

namespace tarnwick {

TUnitIndex ParseUnit(TPreprocessor& source, TNameTable& names,
                     const TWarningSink& warn, bool interface_only = false);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_PARSE_UNIT_H_
