#include "lsp/project_facts.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/uses_graph.h"

namespace tarnwick {

namespace {

// Elementary cycles can be very many in a tangled project; past this the
// rest are left out rather than flood the editor.
constexpr size_t kMaxCycles = 100;

TFactPlace At(size_t begin, size_t end, int line) {
  TFactPlace place;
  place.line = line;
  place.has_offsets = true;
  place.begin = begin;
  place.end = end;
  return place;
}

}  // namespace

std::string MissingUnitText(const std::string& name) {
  return "unit " + name + " not found";
}

std::string MissingIncludeText(const std::string& name) {
  return "include file not found: " + name;
}

std::string UnusedUnitText(const std::string& name, const std::string& user) {
  return "unit \"" + name + "\" not used in " + user;
}

std::string CycleText(const std::vector<std::string>& cycle) {
  std::string text = "circular unit reference: ";
  for (size_t i = 0; i < cycle.size(); ++i) {
    if (i > 0) text += " -> ";
    text += cycle[i];
  }
  return text;
}

std::map<std::string, TFileFacts> ProjectFacts(const TProjectState& state) {
  std::map<std::string, TFileFacts> facts;
  if (!state.walked()) return facts;
  const TExactProject& project = state.project();
  const TWalkResult& walk = project.walk;
  std::unordered_map<std::string, std::string> hosts;  // walk path -> host
  auto host_of = [&](const std::string& path) -> const std::string& {
    auto [it, inserted] = hosts.emplace(path, "");
    if (inserted) it->second = project.HostPath(path);
    return it->second;
  };
  std::unordered_map<std::string, size_t> unit_index;
  for (size_t i = 0; i < walk.units.size(); ++i)
    unit_index.emplace(walk.units[i].name, i);
  const std::set<std::string> missing(walk.missing.begin(), walk.missing.end());

  // Lines that hold a missing include: its problem is told at its name,
  // and the reader's warning about it is not told again.
  std::set<std::pair<std::string, int>> missing_include_lines;
  std::set<std::string> skipped_done;
  for (const TWalkUnit& unit : walk.units) {
    const TUnitScan* scan = state.ScanOf(unit.path);
    if (scan == nullptr || !scan->read) continue;
    TFileFacts& own = facts[host_of(unit.path)];
    for (const std::vector<TUsesEntry>* clause :
         {&unit.interface_uses, &unit.implementation_uses}) {
      for (const TUsesEntry& entry : *clause) {
        if (!entry.in_unit_file) continue;
        auto found = unit_index.find(entry.name);
        if (found != unit_index.end()) {
          own.links.push_back({entry.begin, entry.end,
                               host_of(walk.units[found->second].path)});
        } else if (missing.count(entry.name) != 0) {
          own.problems.push_back({At(entry.begin, entry.end, entry.line),
                                  TSeverity::kWarning,
                                  MissingUnitText(entry.name)});
        }
      }
    }
    for (const TIncludeDirective& include : scan->includes) {
      const std::string& host = host_of(include.includer);
      TFileFacts& holder = facts[host];
      if (include.found.empty()) {
        holder.problems.push_back(
            {At(include.name_begin, include.name_end, include.line),
             TSeverity::kWarning, MissingIncludeText(include.name)});
        missing_include_lines.emplace(host, include.line);
      } else {
        holder.links.push_back(
            {include.name_begin, include.name_end, host_of(include.found)});
      }
    }
    // A file read by several units shows what the first one skipped.
    for (const auto& [path, stamp] : scan->files) {
      const std::string& host = host_of(path);
      if (!skipped_done.insert(host).second) continue;
      TFileFacts& file = facts[host];
      file.read = true;
      for (const TSkippedRange& range : scan->skipped) {
        if (range.path == path)
          file.skipped.emplace_back(range.begin, range.end);
      }
    }
  }

  std::vector<std::vector<std::string>> cycles = InterfaceCycles(walk);
  if (cycles.size() > kMaxCycles) cycles.resize(kMaxCycles);
  for (const std::vector<std::string>& cycle : cycles) {
    const std::string text = CycleText(cycle);
    for (size_t i = 0; i + 1 < cycle.size(); ++i) {
      auto from = unit_index.find(cycle[i]);
      if (from == unit_index.end()) continue;
      const TWalkUnit& unit = walk.units[from->second];
      for (const TUsesEntry& entry : unit.interface_uses) {
        if (entry.name != cycle[i + 1]) continue;
        const TFactPlace place = entry.in_unit_file
                                     ? At(entry.begin, entry.end, entry.line)
                                     : TFactPlace{};
        facts[host_of(unit.path)].problems.push_back(
            {place, TSeverity::kError, text});
        break;
      }
    }
  }

  for (const TScanWarning& w : state.warnings()) {
    if (missing_include_lines.count({w.host_path, w.line}) != 0) continue;
    TFactPlace place;
    place.line = std::max(w.line, 1);
    facts[w.host_path].problems.push_back({place, TSeverity::kWarning, w.text});
  }
  for (auto& [host, file] : facts) {
    std::sort(file.links.begin(), file.links.end(),
              [](const TLink& a, const TLink& b) { return a.begin < b.begin; });
  }
  return facts;
}

}  // namespace tarnwick
