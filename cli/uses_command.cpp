#include "cli/uses_command.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/usage.h"
#include "engine/compile_order.h"
#include "symbols/project_symbols.h"
#include "symbols/unused_units.h"

namespace tarnwick {

int RunUsesCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, {"--unused", "--exact", "--strict"}, &options,
                         &error))
    return UsageError(error);
  if (!options.Has("--unused")) return UsageError("uses needs --unused");
  if (options.words.empty()) return UsageError("uses needs a PROJECT");
  if (options.words.size() > 1) return UsageError("more than one PROJECT");
  if (options.words[0].empty()) return UsageError("the PROJECT is empty");
  TWarningPrinter warnings(stderr);
  int status = 0;
  try {
    TExactProject project = OpenExactProjectFor(options, &warnings);
    TProjectSymbols symbols(project, warnings.Sink());
    TSymbolIndex& index = symbols.index();
    TUnitUsage usage(index);
    const TCompileOrder order = FpcCompileOrder(project.walk);
    for (size_t i : project.sorted) {
      const uint32_t u = index.LoadFile(project.walk.units[i].path);
      if (u == kNone) continue;
      if (const char* dbg = std::getenv("TARNWICK_DEBUG_FILES")) {
        const uint32_t sys = index.LoadUnit(index.names().Intern(dbg));
        if (sys != kNone) {
          index.ReadWhole(sys);
          for (auto& f : index.unit(sys).files) PrintLine("file " + f);
          const TUnitIndex& y = index.unit(sys);
          PrintLine("TOBJECT in iface: " +
                    std::to_string(y.table.Find(
                        y.interface_scope, index.names().Intern("TOBJECT"))) +
                    " decls " + std::to_string(y.decls.size()) + " mode " +
                    y.mode);
        }
      }
      if (const char* dbg = std::getenv("TARNWICK_DEBUG_USES")) {
        if (index.unit(u).name == index.names().Intern(dbg)) {
          for (const TUsesEntryUse& e : usage.Of(u, false)) {
            std::string line = std::string(index.names().Text(
                                   index.unit(u).uses[e.entry].name)) +
                               ":";
            for (const TUnitUse& w : e.uses) {
              line += " " + std::to_string(w.kind) + "/" +
                      std::string(index.names().Text(w.name)) + "@" +
                      std::to_string(w.place.line);
            }
            if (e.unit != kNone)
              line += usage.HasInitCode(e.unit) ? " INIT" : " noinit";
            PrintLine(line);
          }
        }
      }
      for (const TUnusedUnit& hint :
           UnusedUnits(index, usage, u, order.unfinished[i])) {
        PrintLine(LinePath(symbols.sources().HostPath(hint.path)) + ":" +
                  std::to_string(hint.line) + ":" + std::to_string(hint.col) +
                  ": hint: unit \"" + hint.name + "\" not used in " +
                  hint.user);
        status = 1;
      }
    }
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    ReportFailure("out of memory");
    return kUsesFailed;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return kUsesFailed;
  }
  if (std::fflush(stdout) != 0) return kUsesFailed;
  if (options.Has("--strict") && warnings.count() > 0 && status == 0)
    status = 1;
  return status;
}

}  // namespace tarnwick
