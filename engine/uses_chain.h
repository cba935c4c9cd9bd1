// Why a unit is in a project: the shortest chain of uses clauses that
// leads from the main file to it, each step naming the entry that leads
// on. What `tarnwick why` prints and the language server's tarnwick.why
// answers.
#ifndef TARNWICK_ENGINE_USES_CHAIN_H_
#define TARNWICK_ENGINE_USES_CHAIN_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/unit_walk.h"

namespace tarnwick {

struct TUsesStep {
  size_t unit = 0;              // index into walk.units: the unit that uses
  bool implementation = false;  // the entry is in its implementation uses
  size_t entry = 0;  // index into that clause: the entry naming the next
};

// The steps from walk.units[0] to the unit named `name` (upper case), in
// order: empty for the main file itself, nothing when the walk did not
// reach it. Among chains of one length, interface entries and entries
// that come first win. Breadth first, without recursion.
std::optional<std::vector<TUsesStep>> UsesChain(const TWalkResult& walk,
                                                std::string_view name);

// The entry a step names.
const TUsesEntry& StepEntry(const TWalkResult& walk, const TUsesStep& step);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_USES_CHAIN_H_
