#include "cli/exact_replace.h"

#include <unistd.h>

#include <optional>
#include <stdexcept>

#include "cli/exact_find_command.h"
#include "cli/exact_options.h"
#include "cli/failure_text.h"
#include "cli/project_lock.h"
#include "cli/replace_prompt.h"
#include "cli/usage.h"
#include "engine/exact_find.h"
#include "engine/unit_texts.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// The folders of the units, where a killed run left its temporary files.
std::vector<std::string> FoldersOf(const std::vector<TUnitText>& texts) {
  std::vector<std::string> folders;
  for (const TUnitText& t : texts) {
    size_t slash = t.host_path.rfind('/');
    if (slash != std::string::npos)
      folders.push_back(slash == 0 ? "/" : t.host_path.substr(0, slash));
  }
  return folders;
}

}  // namespace

int ReplaceExactOccurrences(const TExactOptions& options,
                            const TReplaceRequest& request,
                            const TConsole& console) {
  TWarningPrinter warnings(console.err);
  TExactProject project = OpenExactProjectFor(options, &warnings);
  const bool code = options.Has("--code");
  std::vector<TUnitText> texts =
      ReadUnitTexts(FileSystem(), project, code, warnings.Sink());
  if (!request.dry_run) RemoveStaleTempFilesIn(FoldersOf(texts));
  TReplaceTally tally;
  std::vector<TFilePlan> plans;
  bool ask = !request.all && !request.dry_run;
  bool quit = false;
  for (TUnitText& t : texts) {
    if (quit) break;
    TExactFindRequest find{request.find, request.match_case,
                           options.Has("--word"), code ? &t.non_code : nullptr};
    TFilePlan plan{t.path, t.host_path, {}, {}};
    for (const TExactMatch& m : FindExactMatches(t.text, find)) {
      if (ask) {
        TAnswer answer =
            Ask(OccurrencePlace(t.host_path, m.line, m.column, m.line_text),
                console);
        if (answer == TAnswer::kQuit) {
          ++tally.skipped;
          quit = true;
          break;
        }
        if (answer == TAnswer::kNo) {
          ++tally.skipped;
          continue;
        }
        if (answer == TAnswer::kAll) ask = false;
      }
      plan.chosen.emplace_back(m.offset, t.text.substr(m.offset, m.size));
    }
    if (plan.chosen.empty()) continue;
    // Whole words and code depend on the text around each occurrence: the
    // file must still be exactly what was searched.
    plan.searched = std::move(t.text);
    plans.push_back(std::move(plan));
  }
  return WriteReplacements(plans, request, console, tally);
}

int RunExactReplaceCommand(const std::vector<std::string>& args) {
  std::vector<std::string> flags = kExactSearchFlags;
  flags.insert(flags.end(), {"--all", "--dry-run", "--break-links"});
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, flags, &options, &error))
    return UsageError(error);
  if (options.words.size() != 3)
    return UsageError("replace needs a PROJECT, a FIND and a REPLACE text");
  if (options.words[0].empty()) return UsageError("the PROJECT is empty");
  if (options.words[1].empty()) return UsageError("the text to find is empty");
  TReplaceRequest request;
  request.find = options.words[1];
  request.replace = options.words[2];
  request.match_case = options.Has("--match-case");
  request.all = options.Has("--all");
  request.dry_run = options.Has("--dry-run");
  request.break_links = options.Has("--break-links");
  if (!request.all && !request.dry_run && isatty(STDIN_FILENO) != 1) {
    return UsageError(
        "replace asks before each replacement, and standard input is not a "
        "terminal; give --all to replace every occurrence, or --dry-run to "
        "see the changes");
  }
  try {
    std::optional<TProjectLock> lock;
    if (!request.dry_run) LockProjectFolder(options.words[0], stderr, &lock);
    return ReplaceExactOccurrences(options, request, {stdin, stdout, stderr});
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    return 1;
  }
}

}  // namespace tarnwick
