#include "engine/why.h"

#include <deque>
#include <unordered_map>

#include "pascal/lexer.h"

namespace tarnwick {

std::vector<TWhyStep> ShortestUsesChain(const TWalkResult& walk,
                                        std::string_view name) {
  const std::string wanted = UpperAscii(name);
  if (walk.units.empty() || walk.units[0].name == wanted) return {};
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < walk.units.size(); ++i)
    index.emplace(walk.units[i].name, i);
  // The step that first reached each unit: a breadth-first search from
  // the main file, so the first chain found to a unit is a shortest one.
  std::vector<bool> seen(walk.units.size(), false);
  std::vector<TWhyStep> reached_by(walk.units.size());
  std::deque<size_t> queue{0};
  seen[0] = true;
  auto chain_to = [&](size_t unit, TWhyStep last) {
    std::vector<TWhyStep> chain{last};
    for (size_t at = unit; at != 0; at = reached_by[at].from)
      chain.push_back(reached_by[at]);
    return std::vector<TWhyStep>(chain.rbegin(), chain.rend());
  };
  while (!queue.empty()) {
    const size_t from = queue.front();
    queue.pop_front();
    for (bool implementation : {false, true}) {
      const std::vector<TUsesEntry>& entries =
          implementation ? walk.units[from].implementation_uses
                         : walk.units[from].interface_uses;
      for (size_t e = 0; e < entries.size(); ++e) {
        const TWhyStep step{from, implementation, e};
        const std::string& unit = walk.UnitNameOf(entries[e].name);
        if (unit == wanted || entries[e].name == wanted)
          return chain_to(from, step);
        auto it = index.find(unit);
        if (it == index.end() || seen[it->second]) continue;
        seen[it->second] = true;
        reached_by[it->second] = step;
        queue.push_back(it->second);
      }
    }
  }
  return {};
}

int ColumnOf(std::string_view text, size_t offset) {
  if (offset > text.size()) offset = text.size();
  size_t start = offset;
  while (start > 0 && text[start - 1] != '\n' && text[start - 1] != '\r')
    --start;
  return static_cast<int>(offset - start) + 1;
}

}  // namespace tarnwick
