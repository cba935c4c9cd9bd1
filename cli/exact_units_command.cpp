#include "cli/exact_units_command.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/usage.h"
#include "engine/uses_graph.h"

namespace tarnwick {

int RunExactUnitsCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(
          args,
          {"--exact", "--refresh", "--missing", "--paths", "--compiled",
           "--strict", "--graph", "--cycles", "--no-cache"},
          &options, &error)) {
    return UsageError(error);
  }
  if (options.words.empty()) return UsageError("units needs a PROJECT");
  if (options.words.size() > 1) return UsageError("more than one PROJECT");
  int outputs = options.Has("--missing") + options.Has("--paths") +
                options.Has("--graph") + options.Has("--cycles");
  if (outputs > 1) {
    return UsageError(
        "--missing, --paths, --graph and --cycles exclude each other");
  }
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
      for (const auto& cycle : cycles) {
        std::string line;
        for (const std::string& name : cycle) {
          if (!line.empty()) line += " -> ";
          line += name;
        }
        PrintLine(line);
      }
      if (!cycles.empty()) status = 1;
    } else {
      for (size_t i : project.sorted) PrintLine(project.walk.units[i].name);
    }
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
