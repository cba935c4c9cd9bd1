// The process-wide unit discovery state, shared by the unit list window
// (which fills ProjectUnits and owns the search path) and the cross-unit
// search (which walks ProjectUnits from the cursor FindUnitIndex /
// FindLineIndex).
//
// ProjectUnits exists from InitializeParserUnit, run when the library is
// loaded, until FinalizeParserUnit, run when it is unloaded; it is null
// outside that span. Everything here is used on the one UI thread.
#ifndef TARNWICK_PARSER_STATE_H_
#define TARNWICK_PARSER_STATE_H_

#include <string>

#include "platform/string_list.h"

namespace tarnwick {

// Unsorted, duplicates kept: the search visits its entries in order.
extern TStringList* ProjectUnits;
extern std::string UnitSearchPath;
// 0-based unit index into ProjectUnits and line index within that unit
// where the next search step resumes.
extern int FindUnitIndex;
extern int FindLineIndex;

// Creates ProjectUnits, empty, and zeroes the cursor. A second call while
// the state exists changes nothing.
void InitializeParserUnit();
// Frees ProjectUnits and empties UnitSearchPath. Safe without a matching
// InitializeParserUnit.
void FinalizeParserUnit();

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_STATE_H_
