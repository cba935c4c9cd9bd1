#include "cli/symbol_commands.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/project_units.h"
#include "cli/replace_prompt.h"
#include "cli/usage.h"
#include "symbols/project_symbols.h"
#include "symbols/queries.h"

namespace tarnwick {

namespace {

struct TPlaceArgument {
  std::string file;
  uint32_t line = 0;
  uint32_t col = 0;
};

bool ParseNumber(const std::string& text, uint32_t* value) {
  if (text.empty() || text.size() > 9) return false;
  uint32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = n;
  return n > 0;
}

// "FILE:LINE:COL"; FILE may hold colons of its own ("Z:\x.pas:3:4").
bool ParsePlace(const std::string& text, TPlaceArgument* place) {
  const size_t col_at = text.rfind(':');
  if (col_at == std::string::npos || col_at == 0) return false;
  const size_t line_at = text.rfind(':', col_at - 1);
  if (line_at == std::string::npos || line_at == 0) return false;
  place->file = text.substr(0, line_at);
  return ParseNumber(text.substr(line_at + 1, col_at - line_at - 1),
                     &place->line) &&
         ParseNumber(text.substr(col_at + 1), &place->col);
}

// The line `line` (1-based) of `text`, without its end.
std::string_view LineOf(std::string_view text, uint32_t line) {
  size_t start = 0;
  for (uint32_t l = 1; l < line; ++l) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) return {};
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

// Shared by both commands: parse, open, find the declaration; then `print`
// with it. Returns the exit code.
template <typename TPrint>
int RunSymbolCommand(const std::string& command,
                     const std::vector<std::string>& args, TPrint print) {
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
    TExactProject project = OpenExactProjectFor(options, &warnings);
    // Each unit's reading is kept for the next run, unless told not to.
    TUnitCache cache(options.Has("--no-cache") ? std::string()
                                               : TUnitCache::UserFolder());
    TProjectSymbols symbols(project, warnings.Sink(), &cache);
    const TDeclRef d =
        DeclarationAt(symbols.index(), ProjectFileArgument(place.file),
                      place.line, place.col);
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
      "def", args, [](TProjectSymbols& symbols, TDeclRef d) {
        const TSymbolPlace p = PlaceOf(symbols.index(), d);
        PrintLine(symbols.sources().HostPath(p.path) + ":" +
                  std::to_string(p.line) + ":" + std::to_string(p.col));
      });
}

int RunRefsCommand(const std::vector<std::string>& args) {
  return RunSymbolCommand(
      "refs", args, [](TProjectSymbols& symbols, TDeclRef d) {
        std::map<std::string, std::string> texts;
        for (const TSymbolPlace& p :
             ReferencesOf(symbols.index(), d, symbols.units())) {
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
