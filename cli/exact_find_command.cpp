#include "cli/exact_find_command.h"

#include <cstdio>

#include "cli/exact_options.h"
#include "cli/replace_prompt.h"
#include "cli/usage.h"
#include "engine/exact_find.h"
#include "engine/unit_texts.h"
#include "platform/file_system.h"

namespace tarnwick {

const std::vector<std::string> kExactSearchFlags = {"--exact", "--word",
                                                    "--code", "--match-case"};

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
    TExactProject project = OpenExactProjectFor(options, &warnings);
    const bool code = options.Has("--code");
    for (const TUnitText& t :
         ReadUnitTexts(FileSystem(), project, code, warnings.Sink())) {
      TExactFindRequest request{options.words[1], options.Has("--match-case"),
                                options.Has("--word"),
                                code ? &t.non_code : nullptr};
      for (const TExactMatch& m : FindExactMatches(t.text, request)) {
        std::string record =
            OccurrencePlace(t.host_path, m.line, m.column, m.line_text);
        std::fwrite(record.data(), 1, record.size(), stdout);
        any = true;
      }
    }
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
