#include "cli/exact_find_command.h"

#include <cstdio>

#include "cli/exact_options.h"
#include "cli/keep_until_exit.h"
#include "cli/replace_prompt.h"
#include "cli/usage.h"
#include "engine/walk_search.h"

namespace tarnwick {

const std::vector<std::string> kExactSearchFlags = {
    "--exact", "--word", "--code", "--match-case", "--no-cache"};

int RunExactFindCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, kExactSearchFlags, &options, &error))
    return UsageError(error);
  if (options.words.size() != 2)
    return UsageError("find needs a PROJECT and a TEXT");
  if (options.words[1].empty()) return UsageError("the text to find is empty");
  TWarningPrinter warnings(stderr);
  bool any = false;
  try {
    TWalkSearch search({options.words[1], options.Has("--match-case"),
                        options.Has("--word"), options.Has("--code"), false});
    TExactProject project =
        OpenExactProjectFor(options, &warnings, search.Options());
    for (const TSearchedFile& file : search.Take(project)) {
      for (const TFoundMatch& m : file.matches) {
        std::string record =
            OccurrencePlace(file.host_path, m.line, m.column, m.line_text);
        std::fwrite(record.data(), 1, record.size(), stdout);
        any = true;
      }
    }
    KeepUntilExit(std::move(project));
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return 2;
  }
  if (std::fflush(stdout) != 0) return 2;
  return any ? 0 : 1;
}

}  // namespace tarnwick
