#include "cli/symbol_commands.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/keep_until_exit.h"
#include "cli/place_argument.h"
#include "cli/project_units.h"
#include "cli/replace_prompt.h"
#include "cli/usage.h"
#include "platform/file_system.h"
#include "platform/scope_exit.h"
#include "symbols/project_symbols.h"
#include "symbols/queries.h"

namespace tarnwick {

namespace {

// Shared by both commands: parse, open, find the declaration; then `print`
// with it. Returns the exit code.
// `whole_project`: the answer needs every unit of the walk, not only those
// the place's unit depends on.
template <typename TPrint>
int RunSymbolCommand(const std::string& command,
                     const std::vector<std::string>& args, bool whole_project,
                     TPrint print) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, {"--exact", "--no-cache"}, &options, &error))
    return UsageError(error);
  if (options.words.empty() || options.words.size() > 2)
    return UsageError(command + " needs a place FILE:LINE:COL");
  TPlaceArgument place;
  if (!ParsePlace(options.words.back(), &place) || place.file.empty())
    return UsageError("not a place FILE:LINE:COL: " + options.words.back());
  // Without a PROJECT, the file is its own project.
  if (options.words.size() == 1)
    options.words.insert(options.words.begin(), place.file);
  if (options.words[0].empty()) return UsageError("the PROJECT is empty");
  TWarningPrinter warnings(stderr);
  try {
    // The walk wants the units' names and uses; their text is read again.
    options.read_ahead = true;
    // The project and the index of hundreds of units are not freed block
    // by block: the process ends soon after the answer. The index's
    // helpers stop, however this ends, as its destructor would stop them.
    TExactProject& project = MakeKeptUntilExit<TExactProject>(
        OpenExactProjectFor(options, &warnings));
    // Each unit's reading is kept for the next run, unless told not to.
    TUnitCache& cache = MakeKeptUntilExit<TUnitCache>(
        options.Has("--no-cache") ? std::string() : TUnitCache::UserFolder());
    // Units are read as the question needs them: `def` needs few, `refs`
    // those that spell the name.
    TProjectSymbols& symbols = MakeKeptUntilExit<TProjectSymbols>(
        project, warnings.Sink(), &cache, true, NewThreadFileSystem);
    TScopeExit stop_helpers([&symbols] { symbols.StopReadingAhead(); });
    if (whole_project) symbols.ReadAhead();
    const std::string file = ProjectFileArgument(place.file);
    symbols.ReadFor(file);
    const TDeclRef d =
        DeclarationAt(symbols.index(), file, place.line, place.col);
    if (!d.valid()) {
      std::fflush(stdout);
      ReportFailure("not found");
      return 1;
    }
    print(symbols, d);
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int RunDefCommand(const std::vector<std::string>& args) {
  return RunSymbolCommand(
      "def", args, false, [](TProjectSymbols& symbols, TDeclRef d) {
        const TSymbolPlace p = PlaceOf(symbols.index(), d);
        PrintLine(symbols.sources().HostPath(p.path) + ":" +
                  std::to_string(p.line) + ":" + std::to_string(p.col));
      });
}

int RunRefsCommand(const std::vector<std::string>& args) {
  return RunSymbolCommand(
      "refs", args, true, [](TProjectSymbols& symbols, TDeclRef d) {
        std::map<std::string, std::string> texts;
        for (const TSymbolPlace& p :
             ReferencesOf(symbols.index(), d, symbols.UnitsFor(d))) {
          auto it = texts.find(p.path);
          if (it == texts.end()) {
            std::string text;
            symbols.sources().ReadText(p.path, &text);
            it = texts.emplace(p.path, std::move(text)).first;
          }
          const std::string record =
              OccurrencePlace(symbols.sources().HostPath(p.path), p.line, p.col,
                              LineOf(it->second, p.line));
          std::fwrite(record.data(), 1, record.size(), stdout);
        }
      });
}

}  // namespace tarnwick
