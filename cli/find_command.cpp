#include "cli/find_command.h"

#include "cli/arguments.h"
#include "cli/exact_find_command.h"
#include "cli/exact_options.h"
#include "cli/failure_text.h"
#include "cli/occurrences.h"
#include "cli/project_units.h"
#include "cli/usage.h"
#include "parser/state.h"

namespace tarnwick {

namespace {

constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kTrouble = 2;

}  // namespace

int PrintOccurrences(std::string_view find_text, bool match_case,
                     const std::string& search_path, FILE* out, FILE* err) {
  bool any = false;
  std::string record;
  try {
    ForEachOccurrence(find_text, match_case, search_path,
                      [&](const TOccurrence& o) {
                        // Paths and lines go out as the bytes they are.
                        record = o.host_path;
                        record += ':';
                        record += std::to_string(o.line);
                        record += ':';
                        record += std::to_string(o.column);
                        record += ':';
                        record += o.text;
                        record += '\n';
                        std::fwrite(record.data(), 1, record.size(), out);
                        any = true;
                        return true;
                      });
  } catch (const std::exception& e) {
    std::fflush(out);
    ReportException(e, err);
    return kTrouble;
  }
  if (std::fflush(out) != 0) return kTrouble;
  return any ? kFound : kNothingFound;
}

int RunFindCommand(const std::vector<std::string>& args) {
  if (WantsExact(args)) return RunExactFindCommand(args);
  TArguments parsed;
  std::string unknown;
  if (!ParseArguments(args, {"--match-case", "--no-cache"}, &parsed,
                      &unknown)) {
    return UsageError("unknown option " + unknown);
  }
  const std::vector<std::string>& words = parsed.words;
  if (words.size() != 2) return UsageError("find needs a PROJECT and a TEXT");
  if (words[0].empty()) return UsageError("the PROJECT is empty");
  if (words[1].empty()) return UsageError("the text to find is empty");

  try {
    TProjectInfo project = OpenProjectUnits(
        words[0],
        parsed.Has("--no-cache") ? TCacheUse::kNone : TCacheUse::kReadWrite);
    return PrintOccurrences(words[1], parsed.Has("--match-case"),
                            project.ProjectSearchPath, stdout, stderr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    return kTrouble;
  }
}

}  // namespace tarnwick
