#include "engine/unit_walk.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <new>
#include <set>
#include <unordered_map>

#include "engine/source_limits.h"
#include "platform/progress.h"

namespace tarnwick {

void SortNames(std::vector<std::string>* names) {
  std::sort(names->begin(), names->end());
}

TWalkResult WalkProject(TUnitFinder& finder, const std::string& project_file,
                        const std::string& root_name, const TDefines& global,
                        const TDialect& dialect, const TWarningSink& warn,
                        const TWalkOptions& options) {
  return WalkProject(finder, {{project_file, root_name}}, global, dialect, warn,
                     options);
}

TWalkResult WalkProject(TUnitFinder& finder,
                        const std::vector<TWalkRoot>& roots,
                        const TDefines& global, const TDialect& dialect,
                        const TWarningSink& warn, const TWalkOptions& options) {
  // Folders and the current directory are read once for the whole walk:
  // nothing in it runs the message pump.
  TSteadyRun steady;
  TFileSystem& fs = finder.file_system();
  TWalkResult result;
  // Every name looked up, as used and as found, and whether it was found.
  std::unordered_map<std::string, bool> seen;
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
    // The compiler loads units depth first, and this walk goes breadth
    // first: a name one unit could not find may be one that another
    // unit's own {$UNITPATH} finds, as it would have first in the
    // compiler's order (or the build would fail there).
    if (!inserted && (it->second || !finder.HasLocalUnitPath())) return;
    TUnitLookup found = finder.FindUnit(
        entry.written.empty() ? entry.name : entry.written, entry.in_path);
    if (found.kind == TUnitKind::kMissing) {
      missing.insert(entry.name);
      return;
    }
    missing.erase(entry.name);
    it->second = true;
    if (found.name != entry.name) {
      result.scoped.emplace(entry.name, found.name);
      // Named before by its full name: the same unit.
      auto [full, first] = seen.emplace(found.name, true);
      if (!first && full->second) return;
      full->second = true;
      missing.erase(found.name);
    }
    if (found.kind == TUnitKind::kCompiled) {
      result.compiled.push_back({found.name, std::move(found.path)});
      return;
    }
    result.units.push_back({found.name, std::move(found.path), {}, {}});
    queue.push_back(result.units.size() - 1);
  };

  std::vector<std::pair<size_t, size_t>> non_code;
  while (!queue.empty() || next_root < roots.size()) {
    if (queue.empty()) {
      take_root();
      continue;
    }
    const size_t index = queue.front();
    queue.pop_front();
    const std::string path = result.units[index].path;
    finder.StartUnit(path);
    TReadUnit read;
    read.index = index;
    TUsesClauses clauses;
    try {
      std::string contents;
      if (fs.ReadFileUpTo(path, kMaxSourceSize, &read.stamp, &contents) !=
          TFileSystem::TReadResult::kRead) {
        const int error = errno;
        if (warn) warn(finder.HostPath(path), 1, UnreadableUnitWarning(error));
        continue;
      }
      TPreprocessor source(path, std::move(contents), global, dialect, &finder,
                           warn);
      source.AllowSkimming(!options.non_code);
      clauses = ReadUsesClauses(source);
      // The rest is read for its faults only: every one is reported.
      source.ReadToEnd();
      if (options.on_read) {
        if (options.non_code) {
          non_code = source.NonCodeRanges();
          read.non_code = &non_code;
        }
        read.host_path = finder.HostPath(path);
        read.text = source.UnitText();
        options.on_read(result, read);
      }
    } catch (const std::bad_alloc&) {
      // What this unit took is free again: the walk goes on without it.
      if (warn) warn(finder.HostPath(path), 1, kOutOfMemoryWarning);
      continue;
    }
    for (const TUsesEntry& e : clauses.interface_uses) visit(e);
    for (const TUsesEntry& e : clauses.implementation_uses) visit(e);
    result.units[index].interface_uses = std::move(clauses.interface_uses);
    result.units[index].implementation_uses =
        std::move(clauses.implementation_uses);
  }
  result.missing.assign(missing.begin(), missing.end());
  std::sort(result.compiled.begin(), result.compiled.end(),
            [](const TCompiledUnit& a, const TCompiledUnit& b) {
              return a.name < b.name;
            });
  return result;
}

}  // namespace tarnwick
