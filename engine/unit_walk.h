// The walk of exact mode: from the project's main file, every unit that
// its uses clauses (and those of the units found) name, read through the
// conditional-compilation preprocessor as the compilers read them.
//
// The walk keeps a queue, not a call stack, so a chain of any length is
// walked without recursion. Faults are warnings and the walk goes on.
#ifndef TARNWICK_ENGINE_UNIT_WALK_H_
#define TARNWICK_ENGINE_UNIT_WALK_H_

#include <string>
#include <vector>

#include "engine/unit_finder.h"
#include "pascal/preprocessor.h"
#include "pascal/targets.h"
#include "pascal/uses_clauses.h"

namespace tarnwick {

struct TWalkUnit {
  std::string name;  // upper case
  std::string path;  // the file, as the finder gave it
  // The entries of its clauses, in order, with their places in `path`.
  std::vector<TUsesEntry> interface_uses;
  std::vector<TUsesEntry> implementation_uses;
};

struct TWalkResult {
  std::vector<TWalkUnit> units;      // the main file first, then as found
  std::vector<std::string> missing;  // names not found, sorted, once each
};

// Walks from `project_file`, whose unit name is `root_name`, with the
// symbols `global` (the target's and the command line's) in every unit.
TWalkResult WalkProject(TUnitFinder& finder, const std::string& project_file,
                        const std::string& root_name, const TDefines& global,
                        const TDialect& dialect, const TWarningSink& warn);

// A file the walk starts from, and its unit name (upper case).
struct TWalkRoot {
  std::string path;
  std::string name;
};

// The same from several files, in order (a package's units): each one not
// reached from those before becomes a unit of its own. The first is the
// main file.
TWalkResult WalkProject(TUnitFinder& finder,
                        const std::vector<TWalkRoot>& roots,
                        const TDefines& global, const TDialect& dialect,
                        const TWarningSink& warn);

// Sorts names by their bytes (they are upper case already), as the unit
// list is sorted.
void SortNames(std::vector<std::string>* names);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_WALK_H_
