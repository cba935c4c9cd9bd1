// The project unit walk: from a root unit through every unit named in a uses
// clause whose source file can be found, depth first, each unit once.
//
// The caller owns both lists and the status bar; they must stay alive until
// the walk returns. The walk processes pending window messages after each
// newly tried name, so handlers can run in the middle of it; it keeps its
// own frames on the heap, so a long chain of units cannot exhaust the stack.
#ifndef TARNWICK_PARSER_WALK_H_
#define TARNWICK_PARSER_WALK_H_

#include <string>

#include "platform/progress.h"
#include "platform/string_list.h"

namespace tarnwick {

// Adds `unit_name` and every unit reachable from it to `found_units` (once
// its file has been read and scanned, before the units it uses) or, when its
// file is not found, to `missing_units`. Names already in either list are
// skipped. After each newly tried name, panel `panel_index` of `status_bar`
// (when given) shows that name and the message pump runs once. File and
// scanner errors propagate; the unit being read is then in neither list.
void WalkUnit(const std::string& unit_name, const std::string& search_path,
              TStrings& found_units, TStrings& missing_units,
              TStatusBar* status_bar, int panel_index);

// Empties ProjectUnits, then `found_units` and `missing_units`, and walks
// from `unit_name`. A call made while another walk runs (from inside its
// message pump) would clear the lists under it, so it throws instead and
// changes nothing.
void WalkProjectUnits(const std::string& unit_name,
                      const std::string& search_path, TStrings& found_units,
                      TStrings& missing_units, TStatusBar* status_bar,
                      int panel_index);

// True while WalkProjectUnits runs.
bool IsWalkRunning();

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_WALK_H_
