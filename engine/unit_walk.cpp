#include "engine/unit_walk.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>

namespace tarnwick {

void SortNames(std::vector<std::string>* names) {
  std::sort(names->begin(), names->end());
}

TWalkResult WalkProject(TUnitFinder& finder, const std::string& project_file,
                        const std::string& root_name, const TDefines& global,
                        const TDialect& dialect, const TWarningSink& warn) {
  return WalkProject(finder, {{project_file, root_name}}, global, dialect,
                     warn);
}

TWalkResult WalkProject(TUnitFinder& finder,
                        const std::vector<TWalkRoot>& roots,
                        const TDefines& global, const TDialect& dialect,
                        const TWarningSink& warn) {
  TWalkResult result;
  std::unordered_map<std::string, bool> seen;  // name -> found
  std::deque<size_t> queue;
  std::set<std::string> missing;
  size_t next_root = 0;
  // The next root nothing has named yet, as a unit of its own.
  auto take_root = [&] {
    while (next_root < roots.size()) {
      const TWalkRoot& root = roots[next_root++];
      auto [it, inserted] = seen.emplace(root.name, true);
      if (!inserted) {
        if (it->second) continue;
        // Looked for along the unit path in vain, but a root names its
        // file.
        it->second = true;
        missing.erase(root.name);
      }
      result.units.push_back({root.name, root.path, {}, {}});
      queue.push_back(result.units.size() - 1);
      return;
    }
  };
  take_root();

  auto visit = [&](const TUsesEntry& entry) {
    auto [it, inserted] = seen.emplace(entry.name, false);
    if (!inserted) return;
    std::string file = finder.FindUnit(entry.name, entry.in_path);
    if (file.empty()) {
      missing.insert(entry.name);
      return;
    }
    it->second = true;
    result.units.push_back({entry.name, std::move(file), {}, {}});
    queue.push_back(result.units.size() - 1);
  };

  while (!queue.empty() || next_root < roots.size()) {
    if (queue.empty()) {
      take_root();
      continue;
    }
    const size_t index = queue.front();
    queue.pop_front();
    const std::string path = result.units[index].path;
    std::string contents;
    if (!finder.ReadFile(path, &contents)) {
      if (warn) warn(finder.HostPath(path), 1, "unit file cannot be read");
      continue;
    }
    TPreprocessor source(path, std::move(contents), global, dialect, &finder,
                         warn);
    TUsesClauses clauses = ReadUsesClauses(source);
    // The rest is read for its faults only: every one is reported.
    source.ReadToEnd();
    for (const TUsesEntry& e : clauses.interface_uses) visit(e);
    for (const TUsesEntry& e : clauses.implementation_uses) visit(e);
    result.units[index].interface_uses = std::move(clauses.interface_uses);
    result.units[index].implementation_uses =
        std::move(clauses.implementation_uses);
  }
  result.missing.assign(missing.begin(), missing.end());
  return result;
}

}  // namespace tarnwick
