/*
 * Explains an edge A -> B of a uses cycle. It finds the first non-duplicate interface uses entry
 * of A that names B and records where the chain naming it starts. It then lists each distinct name
 * A's interface takes through that entry, at the first place A uses it.
 */
#include "symbols/cycle_needs.h"

#include <set>
#include <utility>

namespace tarnwick {

TCycleEdgeNeeds InterfaceNeeds(TSymbolIndex& index, TUnitUsage& usage,
                               uint32_t a, uint32_t b) {
  TCycleEdgeNeeds result;
  if (a >= index.unit_count() || b >= index.unit_count()) return result;
  for (const TUsesEntryUse& e : usage.Of(a, true)) {
    const TUnitIndex& x = index.unit(a);
    if (e.unit != b || e.duplicate || e.entry >= x.uses.size()) continue;
    const TUsedUnit& used = x.uses[e.entry];
    // Entries of A's implementation clause are skipped, since they cannot form an interface cycle.
    if (used.implementation) continue;
    const TStep& step = x.steps[x.chains[used.chain].first];
    result.found = true;
    result.path = x.files[step.place.file];
    result.line = step.place.line;
    result.col = step.place.col;
    std::set<std::pair<bool, std::string>> seen;
    for (const TUnitUse& use : e.uses) {
      TCycleNeed need;
      need.unresolved = use.kind == TUnitUse::kUnresolved;
      TName name = use.name;
      if (!need.unresolved && use.decl.valid() &&
          use.decl.unit < index.unit_count() &&
          use.decl.decl < index.unit(use.decl.unit).decls.size())
        name = index.unit(use.decl.unit).decls[use.decl.decl].name;
      if (name == kNoName) continue;
      need.name = std::string(index.names().Text(name));
      // The key is (unresolved, upper-case name), so a name used many times keeps only its first
      // place.
      if (!seen.insert({need.unresolved, need.name}).second) continue;
      const TUnitIndex& y = index.unit(a);
      if (use.place.file < y.files.size()) need.path = y.files[use.place.file];
      need.line = use.place.line;
      need.col = use.place.col;
      result.needs.push_back(std::move(need));
    }
    // Only the first matching entry is reported.
    break;
  }
  return result;
}

}  // namespace tarnwick
