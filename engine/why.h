// Why a unit is in the build: the shortest chain of uses from the main
// file to it, each step with the place of the uses entry that makes it.
#ifndef TARNWICK_ENGINE_WHY_H_
#define TARNWICK_ENGINE_WHY_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/unit_walk.h"

namespace tarnwick {

// One step: unit `from` (an index into walk.units) names `to` in the
// entry `entry` of its interface or implementation clause.
struct TWhyStep {
  size_t from = 0;
  bool implementation = false;
  size_t entry = 0;

  const TUsesEntry& Entry(const TWalkResult& walk) const {
    const TWalkUnit& unit = walk.units[from];
    return implementation ? unit.implementation_uses[entry]
                          : unit.interface_uses[entry];
  }
};

// The shortest chain from walk.units[0] to the unit named `name` (any
// letter case, dots kept), through interface and implementation uses
// alike; among chains of one length, the one the walk met first. Empty
// when nothing uses it (or when it is the main file itself). A name that
// was looked for but not found ends a chain too.
std::vector<TWhyStep> ShortestUsesChain(const TWalkResult& walk,
                                        std::string_view name);

// The 1-based byte column of `offset` in `text`; lines end at LF, CR LF or
// a lone CR.
int ColumnOf(std::string_view text, size_t offset);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_WHY_H_
