// Why one unit's interface needs another: for an edge A -> B of a circle
// of interface uses, the declarations of B that A's interface part takes
// (as TUnitUsage counts them, see unit_usage.h), each with the first place
// A names it. When there are none, the entry could move to A's
// implementation clause, which breaks the circle.
//
// A plain function over an index and usage the caller owns; the result
// is a value of its own.
#ifndef TARNWICK_SYMBOLS_CYCLE_NEEDS_H_
#define TARNWICK_SYMBOLS_CYCLE_NEEDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "symbols/symbol_index.h"
#include "symbols/unit_usage.h"

namespace tarnwick {

struct TCycleNeed {
  std::string name;  // upper case: B's declaration, or the name unresolved
  bool unresolved = false;  // A names it; it cannot be resolved, B has one
  std::string path;         // the place in A's files
  uint32_t line = 0;
  uint32_t col = 0;
};

struct TCycleEdgeNeeds {
  bool found = false;  // A's interface clause has an entry naming B
  std::string path;    // the place of that entry's name
  uint32_t line = 0;
  uint32_t col = 0;
  std::vector<TCycleNeed> needs;  // in the order A names them, each once
};

// Units `a` and `b` of `index`; `a` is read whole.
TCycleEdgeNeeds InterfaceNeeds(TSymbolIndex& index, TUnitUsage& usage,
                               uint32_t a, uint32_t b);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_CYCLE_NEEDS_H_
