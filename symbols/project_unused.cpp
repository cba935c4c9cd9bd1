#include "symbols/project_unused.h"

#include "engine/compile_order.h"
#include "symbols/hint_switches.h"
#include "symbols/unit_usage.h"

namespace tarnwick {

std::vector<TUnusedUnit> ProjectUnusedUnits(TSymbolIndex& index,
                                            const TExactProject& project) {
  TUnitUsage usage(index);
  const TCompileOrder order = FpcCompileOrder(project.walk);
  std::vector<uint32_t> walk_units;
  for (const TWalkUnit& unit : project.walk.units)
    walk_units.push_back(index.LoadFile(unit.path));
  const std::vector<bool> shown =
      UnusedUnitHintsShown(index, walk_units, order);
  std::vector<TUnusedUnit> hints;
  for (size_t i : project.sorted) {
    const uint32_t u = walk_units[i];
    if (u == kNone || !shown[i]) continue;
    for (TUnusedUnit& hint : UnusedUnits(index, usage, u, order.unfinished[i]))
      hints.push_back(std::move(hint));
  }
  return hints;
}

}  // namespace tarnwick
