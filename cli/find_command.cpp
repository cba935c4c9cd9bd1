#include "cli/find_command.h"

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
    ReportFailure(e.what(), err);
    return kTrouble;
  }
  if (std::fflush(out) != 0) return kTrouble;
  return any ? kFound : kNothingFound;
}

int RunFindCommand(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  bool match_case = false, options_done = false;
  for (const std::string& arg : args) {
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      words.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--match-case") {
      match_case = true;
    } else {
      return UsageError("unknown option " + arg);
    }
  }
  if (words.size() != 2) return UsageError("find needs a PROJECT and a TEXT");
  if (words[1].empty()) return UsageError("the text to find is empty");

  try {
    InitializeParserUnit();
    TProjectInfo project = OpenProjectArgument(words[0]);
    TStringList units(true, TDuplicates::kAccept);
    TStringList not_found(true, TDuplicates::kIgnore);
    LoadProjectUnits(project, false, units, not_found);
    return PrintOccurrences(words[1], match_case, project.ProjectSearchPath,
                            stdout, stderr);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return kTrouble;
  }
}

}  // namespace tarnwick
