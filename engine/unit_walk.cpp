#include "engine/unit_walk.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <new>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/scan_ahead.h"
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
                        const TDefines& given, const TDialect& dialect,
                        const TWarningSink& warn, const TWalkOptions& options) {
  // Each unit starts from a copy of these: frozen, the copies share them.
  TDefines global = given;
  global.Freeze();
  // Folders and the current directory are read once for the whole walk:
  // nothing in it runs the message pump.
  TSteadyRun steady;
  // Reading ahead hands the helper the units as found; a walk whose reader
  // wants their text or more reads them itself.
  TScanAhead* const ahead =
      options.on_read || options.non_code ? nullptr : options.ahead;
  TWalkResult result;
  // Every name looked up, as used and as found, and whether it was found.
  std::unordered_map<std::string, bool> seen;
  std::deque<size_t> queue;
  std::set<std::string> missing;
  size_t next_root = 0;
  size_t read = 0;
  // The next root nothing has named yet, as a unit of its own.
  auto take_root = [&] {
    while (next_root < roots.size()) {
      const TWalkRoot& root = roots[next_root++];
      auto [it, inserted] = seen.try_emplace(root.name, true);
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

  // The helper reads ahead what the walk will read, but no scan the
  // cache keeps.
  auto want = [&](const std::string& path) {
    if (ahead && !(options.kept && options.kept(path))) ahead->Want(path);
  };
  auto visit = [&](const TUsesEntry& entry) {
    // try_emplace: most names were seen before, and need no new node.
    auto [it, inserted] = seen.try_emplace(entry.name, false);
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
      auto [full, first] = seen.try_emplace(found.name, true);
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
    want(result.units.back().path);
  };

  while (!queue.empty() || next_root < roots.size()) {
    if (queue.empty()) {
      take_root();
      continue;
    }
    const size_t index = queue.front();
    queue.pop_front();
    const std::string path = result.units[index].path;
    finder.StartUnit(path);
    TUnitScan scan;
    bool out_of_memory = false;
    try {
      TScanTextHook hook;
      hook.non_code = options.non_code;
      hook.may_match = options.may_match;
      if (options.on_read) {
        hook.on_text =
            [&](std::string_view text, const TFileSystem::TStamp& stamp,
                const std::vector<std::pair<size_t, size_t>>* non_code) {
              TReadUnit unit;
              unit.index = index;
              unit.host_path = finder.HostPath(path);
              unit.text = text;
              unit.stamp = stamp;
              unit.non_code = non_code;
              options.on_read(result, unit);
            };
      }
      if (options.scan) {
        scan = options.scan({finder, path, global, dialect, hook, ahead});
      } else if (std::optional<TUnitScan> ahead_scan =
                     ahead ? ahead->Take(path) : std::nullopt) {
        scan = std::move(*ahead_scan);
      } else {
        scan = ScanUnit(finder, path, global, dialect, &hook);
      }
    } catch (const std::bad_alloc&) {
      // What this unit took is free again: the walk goes on without it.
      out_of_memory = true;
    }
    // The unit's own search paths, also when its scan was kept from an
    // earlier walk, for the units it names.
    finder.StartUnit(path);
    for (const TLocalPath& local : scan.local_paths) {
      if (local.unit_path) {
        finder.AddUnitPath(local.unit_file, local.value);
      } else {
        finder.AddIncludePath(local.unit_file, local.value);
      }
    }
    if (warn) {
      if (out_of_memory) {
        warn(finder.HostPath(path), 1, kOutOfMemoryWarning);
      } else if (!scan.read) {
        warn(finder.HostPath(path), 1, UnreadableUnitWarning(scan.read_error));
      }
      // The rest of the unit was read for its faults: every one is told.
      for (const TScanWarning& w : scan.warnings)
        warn(w.host_path, w.line, w.text);
    }
    TUsesClauses& clauses = scan.clauses;
    if (ahead && !finder.UnitPathListed() && finder.memo().units.empty()) {
      // The first lookup of a name the unit's own folders lack lists the
      // whole unit path, which on a system with many packages takes as
      // long as reading a dozen units. The helper reads those it can be
      // sure of meanwhile: the ones those folders hold, which no folder
      // of the path can take from them. Lookups kept from an earlier walk
      // list nothing, and need no such help.
      for (const auto* list :
           {&clauses.interface_uses, &clauses.implementation_uses}) {
        for (const TUsesEntry& e : *list) {
          if (!e.in_path.empty() || seen.count(e.name)) continue;
          const std::string found = finder.SourceBeforeUnitPath(
              e.written.empty() ? e.name : e.written);
          if (!found.empty()) want(found);
        }
      }
    }
    for (const TUsesEntry& e : clauses.interface_uses) visit(e);
    for (const TUsesEntry& e : clauses.implementation_uses) visit(e);
    result.units[index].interface_uses = std::move(clauses.interface_uses);
    result.units[index].implementation_uses =
        std::move(clauses.implementation_uses);
    ++read;
    if (options.progress) options.progress(read, result.units.size());
  }
  result.missing.assign(missing.begin(), missing.end());
  std::sort(result.compiled.begin(), result.compiled.end(),
            [](const TCompiledUnit& a, const TCompiledUnit& b) {
              return a.name < b.name;
            });
  return result;
}

}  // namespace tarnwick
