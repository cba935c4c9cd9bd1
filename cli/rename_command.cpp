/*
 * Runs the rename command: it parses the place and the new name, takes the project's folder lock
 * unless this is a dry run, finds the declaration at the place and asks the symbol layer for a
 * rename plan. FilePlans gathers the plan's places into one TFilePlan per file, OutsideAllowed
 * then allows or refuses files beyond the project's folders, and WriteAllOrNothing writes every
 * file or none. Each refusal or failure prints its reason and "nothing was renamed" and returns 1.
 */
#include "cli/rename_command.h"

#include <unistd.h>

#include <optional>
#include <stdexcept>

#include "cli/exact_options.h"
#include "cli/failure_text.h"
#include "cli/place_argument.h"
#include "cli/project_lock.h"
#include "cli/project_units.h"
#include "cli/replace_prompt.h"
#include "cli/replace_writes.h"
#include "cli/usage.h"
#include "engine/project_bounds.h"
#include "platform/file_system.h"
#include "symbols/project_symbols.h"
#include "symbols/queries.h"
#include "symbols/rename_plan.h"

namespace tarnwick {

namespace {

constexpr int kRenamed = 0;
constexpr int kNotRenamed = 1;

std::string Plural(size_t count, const char* one, const char* many) {
  // Plural(1, "place", "places") gives "1 place"; Plural(4, ...) gives "4 places".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The plan's places, one TFilePlan per file: the bytes at each place, and
// the whole text, which must not change before the write (the plan read
// every name in it).
bool FilePlans(TProjectSymbols& symbols, const TRenamePlan& plan,
               std::vector<TFilePlan>* plans, const TConsole& console) {
  for (const TSymbolPlace& p : plan.places) {
    // Consecutive places with the same path share one plan, and that file is read only once.
    if (plans->empty() || plans->back().file_name != p.path) {
      TFilePlan file{p.path, symbols.sources().HostPath(p.path), {}, {}};
      std::string text;
      if (!symbols.sources().ReadText(p.path, &text)) {
        ReportFailure(file.host_path + ": cannot be read", console.err);
        return false;
      }
      file.searched = std::move(text);
      plans->push_back(std::move(file));
    }
    TFilePlan& file = plans->back();
    // A place that runs past the end of the text just read means the file is now shorter than when
    // the plan read it: for example offset 120 with length 4 against a 110-byte file.
    if (p.offset + static_cast<size_t>(p.length) > file.searched->size()) {
      ReportFailure(file.host_path + " changed while renaming; left as it was",
                    console.err);
      return false;
    }
    // Each chosen entry pairs the offset with the bytes found there now, e.g. (57, "Side").
    file.chosen.emplace_back(p.offset,
                             file.searched->substr(p.offset, p.length));
  }
  return true;
}

// Files outside the project's folders are written only when the user says
// so: with --outside, or by answering the question at a terminal. Under
// --dry-run they are shown and named, and the run fails as the real one
// would without --outside.
bool OutsideAllowed(const TProjectBounds& bounds,
                    const std::vector<TFilePlan>& plans,
                    const TReplaceRequest& request, const TConsole& console) {
  std::vector<const TFilePlan*> outside;
  for (const TFilePlan& p : plans) {
    if (!bounds.Contains(p.file_name)) outside.push_back(&p);
  }
  if (outside.empty() || request.outside) return true;
  for (const TFilePlan* p : outside) {
    ReportFailure("outside the project's folders: " + p->host_path,
                  console.err);
  }
  // The question is asked only in a real run whose stdin is a terminal; piped input or a dry run
  // counts as no.
  if (!request.dry_run && isatty(fileno(console.in)) == 1 &&
      AskYesNo("Rename in these files outside the project's folders too? "
               "[y]es, [n]o: ",
               console))
    return true;
  ReportFailure("(--outside renames there too)", console.err);
  return false;
}

std::vector<std::string> FoldersOf(const std::vector<TFilePlan>& plans) {
  std::vector<std::string> folders;
  for (const TFilePlan& p : plans) {
    const size_t slash = p.host_path.rfind('/');
    if (slash != std::string::npos)
      folders.push_back(slash == 0 ? "/" : p.host_path.substr(0, slash));
  }
  return folders;
}

int Rename(const TExactOptions& options, const TPlaceArgument& place,
           const std::string& new_name, const TReplaceRequest& request,
           const TConsole& console) {
  TWarningPrinter warnings(console.err);
  // The walk wants the units' names and uses; their text is read again.
  TExactOptions walk_options = options;
  walk_options.read_ahead = true;
  TExactProject project = OpenExactProjectFor(walk_options, &warnings);
  TProjectSymbols symbols(project, warnings.Sink(), nullptr, false,
                          NewThreadFileSystem);
  const std::string file = ProjectFileArgument(place.file);
  const TDeclRef d =
      DeclarationAt(symbols.index(), file, place.line, place.col);
  auto host = [&symbols](const std::string& path) {
    return symbols.sources().HostPath(path);
  };
  // stdout is flushed so that anything already printed there comes before the messages on stderr.
  std::fflush(console.out);
  if (!d.valid()) {
    ReportFailure(host(file) + ":" + std::to_string(place.line) + ":" +
                      std::to_string(place.col) +
                      ": no declaration is named here; nothing was renamed",
                  console.err);
    return kNotRenamed;
  }
  const TProjectBounds bounds(project);
  TRenameRules rules;
  rules.own = [&bounds](const std::string& path) { return bounds.Owns(path); };
  rules.fs = &project.finder->file_system();
  const TRenamePlan plan =
      PlanRename(symbols.index(), symbols.units(), d, new_name, rules);
  if (!plan.refusals.empty()) {
    for (const TRenameRefusal& r : plan.refusals)
      ReportFailure(RefusalText(r, host), console.err);
    ReportFailure("nothing was renamed", console.err);
    return kNotRenamed;
  }
  std::vector<TFilePlan> plans;
  if (!FilePlans(symbols, plan, &plans, console)) {
    ReportFailure("nothing was renamed", console.err);
    return kNotRenamed;
  }
  const bool allowed = OutsideAllowed(bounds, plans, request, console);
  // Under --dry-run a refusal does not stop the run here: the diff is still shown, and the run
  // returns 1 after it.
  if (!allowed && !request.dry_run) {
    ReportFailure("nothing was renamed", console.err);
    return kNotRenamed;
  }
  // Stale temporary files are cleared only in the folders about to be written, and only in a real
  // run.
  if (!request.dry_run) RemoveStaleTempFilesIn(FoldersOf(plans));
  TReplaceTally tally;
  const bool written = WriteAllOrNothing(plans, request, console, tally);
  // For example: "Side" to "Width": 4 places in 2 files.
  const std::string what =
      "\"" + plan.old_name + "\" to \"" + new_name +
      "\": " + Plural(plan.places.size(), "place", "places") + " in " +
      Plural(plans.size(), "file", "files");
  if (!written) {
    ReportFailure("nothing was renamed", console.err);
    return kNotRenamed;
  }
  // Under --dry-run stdout holds only the diff, so the summary goes to stderr.
  if (request.dry_run) {
    std::fflush(console.out);
    const std::string line = "would rename " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), console.err);
    return allowed ? kRenamed : kNotRenamed;
  }
  const std::string line = "renamed " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), console.out);
  // If stdout cannot be flushed, the run exits 1 even though the files were already written.
  return std::fflush(console.out) == 0 ? kRenamed : kNotRenamed;
}

}  // namespace

int RunRenameCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args,
                         {"--exact", "--dry-run", "--break-links", "--outside"},
                         &options, &error))
    return UsageError(error);
  // Two or three words, [PROJECT] PLACE NEWNAME: the last word is always the new name and the one
  // before it the place.
  if (options.words.size() < 2 || options.words.size() > 3)
    return UsageError("rename needs a place FILE:LINE:COL and a NEWNAME");
  const std::string new_name = options.words.back();
  options.words.pop_back();
  TPlaceArgument place;
  if (!ParsePlace(options.words.back(), &place) || place.file.empty())
    return UsageError("not a place FILE:LINE:COL: " + options.words.back());
  if (new_name.empty()) return UsageError("the NEWNAME is empty");
  // Without a PROJECT, the file is its own project.
  if (options.words.size() == 1) options.words[0] = place.file;
  // A PROJECT given as '' is refused here, before any file is touched.
  if (options.words[0].empty()) return UsageError("the PROJECT is empty");
  TReplaceRequest request;
  request.replace = new_name;
  request.match_case = true;
  // Every planned place is taken, matching case, since the plan has already picked them.
  request.all = true;
  request.dry_run = options.Has("--dry-run");
  request.break_links = options.Has("--break-links");
  request.outside = options.Has("--outside");
  try {
    std::optional<TProjectLock> lock;
    // A dry run writes nothing, so it does not wait for the lock; the optional holds the lock
    // until Rename has returned.
    if (!request.dry_run) LockProjectFolder(options.words[0], stderr, &lock);
    return Rename(options, place, new_name, request, {stdin, stdout, stderr});
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    return kNotRenamed;
  }
}

}  // namespace tarnwick
