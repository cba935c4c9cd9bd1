#include "engine/uses_chain.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace tarnwick {

const TUsesEntry& StepEntry(const TWalkResult& walk, const TUsesStep& step) {
  const TWalkUnit& unit = walk.units[step.unit];
  return (step.implementation ? unit.implementation_uses
                              : unit.interface_uses)[step.entry];
}

std::optional<std::vector<TUsesStep>> UsesChain(const TWalkResult& walk,
                                                std::string_view name) {
  if (walk.units.empty()) return std::nullopt;
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < walk.units.size(); ++i)
    index.emplace(walk.units[i].name, i);
  auto target = index.find(std::string(name));
  if (target == index.end()) return std::nullopt;

  // How each unit was first reached: the step into it.
  std::vector<std::optional<TUsesStep>> reached(walk.units.size());
  std::vector<bool> seen(walk.units.size(), false);
  seen[0] = true;
  std::deque<size_t> queue = {0};
  while (!queue.empty() && !seen[target->second]) {
    const size_t from = queue.front();
    queue.pop_front();
    for (bool implementation : {false, true}) {
      const std::vector<TUsesEntry>& entries =
          implementation ? walk.units[from].implementation_uses
                         : walk.units[from].interface_uses;
      for (size_t e = 0; e < entries.size(); ++e) {
        auto to = index.find(entries[e].name);
        if (to == index.end() || seen[to->second]) continue;
        seen[to->second] = true;
        reached[to->second] = TUsesStep{from, implementation, e};
        queue.push_back(to->second);
      }
    }
  }
  if (!seen[target->second]) return std::nullopt;
  std::vector<TUsesStep> chain;
  for (size_t at = target->second; reached[at]; at = reached[at]->unit)
    chain.insert(chain.begin(), *reached[at]);
  return chain;
}

}  // namespace tarnwick
