#include "cli/exact_replace.h"

#include <unistd.h>

#include <optional>
#include <set>
#include <stdexcept>

#include "cli/exact_find_command.h"
#include "cli/exact_options.h"
#include "cli/failure_text.h"
#include "cli/project_lock.h"
#include "cli/replace_prompt.h"
#include "cli/usage.h"
#include "engine/project_bounds.h"
#include "engine/walk_search.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// The folders of the units, where a killed run left its temporary files:
// those in the project's folders, and with --outside the others too.
std::vector<std::string> FoldersOf(const std::vector<TSearchedFile>& texts,
                                   const TProjectBounds& bounds, bool outside) {
  std::vector<std::string> folders;
  for (const TSearchedFile& t : texts) {
    if (!outside && !bounds.Contains(t.path)) continue;
    size_t slash = t.host_path.rfind('/');
    if (slash != std::string::npos)
      folders.push_back(slash == 0 ? "/" : t.host_path.substr(0, slash));
  }
  return folders;
}

// The files with occurrences that lie outside the project's folders, and
// which of them the run leaves alone.
struct TOutsideChoice {
  std::set<size_t> left;  // indexes into the texts
};

// Files outside the project's folders are written only when the user says
// so: with --outside, or by answering the question that lists them. Under
// --all or --dry-run without --outside each is left whole and reported,
// which fails the run as a file that cannot be written does.
TOutsideChoice ChooseOutside(const TProjectBounds& bounds,
                             const std::vector<TSearchedFile>& texts,
                             const TReplaceRequest& request, bool ask,
                             const TConsole& console, TReplaceTally& tally) {
  TOutsideChoice choice;
  std::vector<size_t> outside;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!texts[i].matches.empty() && !bounds.Contains(texts[i].path))
      outside.push_back(i);
  }
  if (outside.empty()) return choice;
  if (!request.outside && !ask) {
    for (size_t i : outside) {
      ReportFailure(texts[i].host_path +
                        ": outside the project's folders; left as it was "
                        "(--outside replaces there too)",
                    console.err);
      tally.failed = true;
      tally.skipped += texts[i].matches.size();
      choice.left.insert(i);
    }
    return choice;
  }
  for (size_t i : outside) {
    ReportFailure("outside the project's folders: " + texts[i].host_path,
                  console.err);
  }
  if (request.outside) return choice;
  if (AskYesNo("Replace in these files outside the project's folders too? "
               "[y]es, [n]o: ",
               console)) {
    return choice;
  }
  for (size_t i : outside) {
    tally.skipped += texts[i].matches.size();
    choice.left.insert(i);
  }
  return choice;
}

}  // namespace

int ReplaceExactOccurrences(const TExactOptions& options,
                            const TReplaceRequest& request,
                            const TConsole& console) {
  TWarningPrinter warnings(console.err);
  TWalkSearch search({request.find, request.match_case, options.Has("--word"),
                      options.Has("--code"), true});
  TExactProject project =
      OpenExactProjectFor(options, &warnings, search.Options());
  std::vector<TSearchedFile> texts = search.Take(project);
  const TProjectBounds bounds(project);
  if (!request.dry_run)
    RemoveStaleTempFilesIn(FoldersOf(texts, bounds, request.outside));
  TReplaceTally tally;
  bool ask = !request.all && !request.dry_run;
  const TOutsideChoice outside =
      ChooseOutside(bounds, texts, request, ask, console, tally);
  std::vector<TFilePlan> plans;
  bool quit = false;
  for (size_t i = 0; i < texts.size() && !quit; ++i) {
    TSearchedFile& t = texts[i];
    if (outside.left.count(i) != 0) continue;
    TFilePlan plan{t.path, t.host_path, {}, {}};
    for (const TFoundMatch& m : t.matches) {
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
  flags.insert(flags.end(),
               {"--all", "--dry-run", "--break-links", "--outside"});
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
  request.outside = options.Has("--outside");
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
