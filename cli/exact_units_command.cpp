#include "cli/exact_units_command.h"

#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/keep_until_exit.h"
#include "cli/usage.h"
#include "engine/uses_graph.h"
#include "platform/file_system.h"
#include "symbols/cycle_needs.h"
#include "symbols/project_symbols.h"

namespace tarnwick {

namespace {

// Prints, under a cycle, why each of its edges is needed (see
// symbols/cycle_needs.h), one line each.
class TCycleExplainer {
 public:
  TCycleExplainer(TExactProject& project, TWarningPrinter& warnings)
      : symbols_(project, warnings.Sink(), nullptr, false, NewThreadFileSystem),
        usage_(symbols_.index()) {
    for (const TWalkUnit& unit : project.walk.units)
      paths_.emplace(unit.name, unit.path);
  }

  void Explain(const std::string& a, const std::string& b) {
    const uint32_t from = Load(a);
    const uint32_t to = Load(b);
    const TCycleEdgeNeeds needs =
        InterfaceNeeds(symbols_.index(), usage_, from, to);
    if (!needs.found) {
      PrintLine("  " + a + " -> " + b + ": cannot be read");
      return;
    }
    if (needs.needs.empty()) {
      PrintLine("  " + Place(needs.path, needs.line, needs.col) + a +
                " needs nothing of " + b +
                " in its interface: the entry can move to its "
                "implementation");
      return;
    }
    for (const TCycleNeed& need : needs.needs) {
      PrintLine("  " + Place(need.path, need.line, need.col) + a +
                (need.unresolved ? " may use " : " uses ") + b + "." +
                need.name + (need.unresolved ? ": not resolved" : ""));
    }
  }

 private:
  uint32_t Load(const std::string& name) {
    auto it = paths_.find(name);
    if (it == paths_.end()) return kNone;
    return symbols_.index().LoadFile(it->second);
  }
  std::string Place(const std::string& path, uint32_t line, uint32_t col) {
    return LinePath(symbols_.sources().HostPath(path)) + ":" +
           std::to_string(line) + ":" + std::to_string(col) + ": ";
  }

  TProjectSymbols symbols_;
  TUnitUsage usage_;
  std::map<std::string, std::string> paths_;
};

}  // namespace

int RunExactUnitsCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(
          args,
          {"--exact", "--refresh", "--missing", "--paths", "--compiled",
           "--strict", "--graph", "--cycles", "--explain", "--no-cache"},
          &options, &error)) {
    return UsageError(error);
  }
  if (options.words.empty()) return UsageError("units needs a PROJECT");
  if (options.words.size() > 1) return UsageError("more than one PROJECT");
  // The list wants the units' names and uses, not their text.
  options.read_ahead = true;
  int outputs = options.Has("--missing") + options.Has("--paths") +
                options.Has("--graph") + options.Has("--cycles");
  if (outputs > 1) {
    return UsageError(
        "--missing, --paths, --graph and --cycles exclude each other");
  }
  if (options.Has("--explain") && !options.Has("--cycles"))
    return UsageError("--explain needs --cycles");
  // --compiled chooses the list, and --paths may show its files.
  const bool compiled = options.Has("--compiled");
  if (compiled && outputs > options.Has("--paths")) {
    return UsageError("--compiled excludes --missing, --graph and --cycles");
  }

  // With --cycles, 1 means "cycles found": a failure must not read as that.
  const int failed = options.Has("--cycles") ? kCyclesFailed : 1;
  TWarningPrinter warnings(stderr);
  int status = 0;
  try {
    TExactProject project = OpenExactProjectFor(options, &warnings);
    TUnitFinder& finder = *project.finder;
    if (compiled) {
      for (const TCompiledUnit& unit : project.walk.compiled) {
        PrintLine(options.Has("--paths") ? finder.HostPath(unit.path)
                                         : unit.name);
      }
    } else if (options.Has("--missing")) {
      for (const std::string& name : project.walk.missing) PrintLine(name);
    } else if (options.Has("--paths")) {
      for (size_t i : project.sorted)
        PrintLine(finder.HostPath(project.walk.units[i].path));
    } else if (options.Has("--graph")) {
      std::string dot = UsesGraphDot(project.walk, [&](const std::string& p) {
        return finder.HostPath(p);
      });
      std::fwrite(dot.data(), 1, dot.size(), stdout);
    } else if (options.Has("--cycles")) {
      auto cycles = InterfaceCycles(project.walk);
      std::unique_ptr<TCycleExplainer> explainer;
      if (options.Has("--explain") && !cycles.empty())
        explainer = std::make_unique<TCycleExplainer>(project, warnings);
      for (const auto& cycle : cycles) {
        std::string line;
        for (const std::string& name : cycle) {
          if (!line.empty()) line += " -> ";
          line += name;
        }
        PrintLine(line);
        for (size_t i = 0; explainer && i + 1 < cycle.size(); ++i)
          explainer->Explain(cycle[i], cycle[i + 1]);
      }
      if (!cycles.empty()) status = 1;
    } else {
      for (size_t i : project.sorted) PrintLine(project.walk.units[i].name);
    }
    KeepUntilExit(std::move(project));
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    ReportFailure("out of memory");
    return failed;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return failed;
  }
  if (std::fflush(stdout) != 0) return failed;
  if (options.Has("--strict") && warnings.count() > 0 && status == 0)
    status = 1;
  return status;
}

}  // namespace tarnwick
