#include "cli/replace_command.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "cli/arguments.h"
#include "cli/exact_options.h"
#include "cli/exact_replace.h"
#include "cli/failure_text.h"
#include "cli/occurrences.h"
#include "cli/project_lock.h"
#include "cli/project_units.h"
#include "cli/usage.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

// Runs the search, asking about each occurrence unless told not to, and
// collects the chosen ones per file. A search error is reported and ends
// the search; what was chosen until then is still written.
std::vector<TFilePlan> ChooseOccurrences(const TReplaceRequest& request,
                                         const std::string& search_path,
                                         const TConsole& console,
                                         TReplaceTally& tally) {
  std::vector<TFilePlan> plans;
  std::vector<std::set<size_t>> seen;  // per plan, every occurrence met
  std::map<TFileKey, size_t> plan_of;
  bool ask = !request.all && !request.dry_run;
  std::string last_file;
  size_t plan = 0;
  try {
    ForEachOccurrence(
        request.find, request.match_case, search_path,
        [&](const TOccurrence& o) {
          if (plans.empty() || o.file_name != last_file) {
            auto [it, fresh] =
                plan_of.emplace(FileKeyOf(o.host_path), plans.size());
            if (fresh) {
              plans.push_back({o.file_name, o.host_path, {}, {}});
              seen.emplace_back();
            }
            plan = it->second;
            last_file = o.file_name;
          }
          // The same file reached again, under another unit name.
          if (!seen[plan].insert(o.offset).second) return true;
          if (ask) {
            switch (Ask(OccurrencePlace(o.host_path, o.line, o.column, o.text),
                        console)) {
              case TAnswer::kYes:
                break;
              case TAnswer::kNo:
                ++tally.skipped;
                return true;
              case TAnswer::kAll:
                ask = false;
                break;
              case TAnswer::kQuit:
                ++tally.skipped;
                return false;
            }
          }
          plans[plan].chosen.emplace_back(
              o.offset,
              o.text.substr(static_cast<size_t>(o.column - 1), o.size));
          return true;
        });
  } catch (const std::exception& e) {
    ReportException(e, console.err);
    tally.failed = true;
  }
  return plans;
}

// The host folders of the search path (the project's folder first), where
// the units live.
std::vector<std::string> HostFoldersAlong(const std::string& search_path) {
  TFileSystem& fs = FileSystem();
  std::vector<std::string> folders;
  for (size_t start = 0; start <= search_path.size();) {
    size_t end = std::min(search_path.find(';', start), search_path.size());
    std::string folder = search_path.substr(start, end - start);
    if (!folder.empty()) folders.push_back(fs.ToHostPath(folder));
    start = end + 1;
  }
  return folders;
}

}  // namespace

int ReplaceOccurrences(const TReplaceRequest& request,
                       const std::string& search_path,
                       const TConsole& console) {
  TReplaceTally tally;
  std::vector<TFilePlan> plans =
      ChooseOccurrences(request, search_path, console, tally);
  return WriteReplacements(plans, request, console, tally);
}

int RunReplaceCommand(const std::vector<std::string>& args) {
  if (WantsExact(args)) return RunExactReplaceCommand(args);
  TArguments parsed;
  std::string unknown;
  if (!ParseArguments(
          args,
          {"--match-case", "--all", "--dry-run", "--no-cache", "--break-links"},
          &parsed, &unknown)) {
    return UsageError("unknown option " + unknown);
  }
  const std::vector<std::string>& words = parsed.words;
  TReplaceRequest request;
  request.match_case = parsed.Has("--match-case");
  request.all = parsed.Has("--all");
  request.dry_run = parsed.Has("--dry-run");
  request.break_links = parsed.Has("--break-links");
  if (words.size() != 3)
    return UsageError("replace needs a PROJECT, a FIND and a REPLACE text");
  if (words[0].empty()) return UsageError("the PROJECT is empty");
  if (words[1].empty()) return UsageError("the text to find is empty");
  if (!request.all && !request.dry_run && isatty(STDIN_FILENO) != 1) {
    return UsageError(
        "replace asks before each replacement, and standard input is not a "
        "terminal; give --all to replace every occurrence, or --dry-run to "
        "see the changes");
  }
  request.find = words[1];
  request.replace = words[2];
  // A dry run writes nothing, the cache included.
  TCacheUse cache = parsed.Has("--no-cache") ? TCacheUse::kNone
                    : request.dry_run        ? TCacheUse::kReadOnly
                                             : TCacheUse::kReadWrite;

  try {
    std::optional<TProjectLock> lock;
    if (!request.dry_run) LockProjectFolder(words[0], stderr, &lock);
    TProjectInfo project = OpenProjectUnits(words[0], cache);
    if (!request.dry_run)
      RemoveStaleTempFilesIn(HostFoldersAlong(project.ProjectSearchPath));
    return ReplaceOccurrences(request, project.ProjectSearchPath,
                              {stdin, stdout, stderr});
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    return 1;
  }
}

}  // namespace tarnwick
