#include "cli/replace_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "cli/arguments.h"
#include "cli/exact_find.h"
#include "cli/exact_project.h"
#include "cli/failure_text.h"
#include "cli/file_edits.h"
#include "cli/occurrences.h"
#include "cli/project_lock.h"
#include "cli/project_units.h"
#include "cli/stale_temp_files.h"
#include "cli/usage.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace tarnwick {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// Tells files apart by what they are on the host, so that two unit names
// (or spellings) of one file make one entry.
using TFileKey = std::tuple<dev_t, ino_t, std::string>;

TFileKey KeyOf(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) == 0) return {st.st_dev, st.st_ino, ""};
  return {0, 0, host_path};
}

// One file's chosen replacements.
struct TFilePlan {
  std::string file_name;  // Windows form, to read and write it
  std::string host_path;  // to show
  std::set<size_t> seen;  // every occurrence met, chosen or not
  // Offset and the bytes found there, to tell a file that changed since.
  std::vector<std::pair<size_t, std::string>> chosen;
};

enum class TAnswer { kYes, kNo, kAll, kQuit };

TAnswer Ask(const TOccurrence& o, const TConsole& console) {
  std::string place = o.host_path + ':' + std::to_string(o.line) + ':' +
                      std::to_string(o.column) + ':' + o.text + '\n';
  std::fwrite(place.data(), 1, place.size(), console.err);
  for (;;) {
    std::fputs("Replace this occurrence? [y]es, [n]o, [a]ll, [q]uit: ",
               console.err);
    std::fflush(console.err);
    std::string answer;
    int c;
    while ((c = std::fgetc(console.in)) != EOF && c != '\n') answer += c;
    if (c == EOF && answer.empty()) {
      std::fputc('\n', console.err);
      return TAnswer::kQuit;  // the terminal's end of input
    }
    size_t word = answer.find_first_not_of(" \t\r");
    switch (word == std::string::npos ? 0 : std::tolower(answer[word])) {
      case 'y':
        return TAnswer::kYes;
      case 'n':
        return TAnswer::kNo;
      case 'a':
        return TAnswer::kAll;
      case 'q':
        return TAnswer::kQuit;
    }
  }
}

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What a run has done so far.
struct TTally {
  size_t replaced = 0, skipped = 0, files_changed = 0;
  bool failed = false;
};

// Runs the search, asking about each occurrence unless told not to, and
// collects the chosen ones per file. A search error is reported and ends
// the search; what was chosen until then is still written.
std::vector<TFilePlan> ChooseOccurrences(const TReplaceRequest& request,
                                         const std::string& search_path,
                                         const TConsole& console,
                                         TTally& tally) {
  std::vector<TFilePlan> plans;
  std::map<TFileKey, size_t> plan_of;
  bool ask = !request.all && !request.dry_run;
  std::string last_file;
  TFilePlan* plan = nullptr;
  try {
    ForEachOccurrence(
        request.find, request.match_case, search_path,
        [&](const TOccurrence& o) {
          if (!plan || o.file_name != last_file) {
            auto [it, fresh] =
                plan_of.emplace(KeyOf(o.host_path), plans.size());
            if (fresh) plans.push_back({o.file_name, o.host_path, {}, {}});
            plan = &plans[it->second];
            last_file = o.file_name;
          }
          // The same file reached again, under another unit name.
          if (!plan->seen.insert(o.offset).second) return true;
          if (ask) {
            switch (Ask(o, console)) {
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
          plan->chosen.emplace_back(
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

// Leaves `p` as it was, reporting `why`.
void Leave(const TFilePlan& p, const std::string& why, const TConsole& console,
           TTally& tally) {
  ReportFailure(why, console.err);
  tally.failed = true;
  tally.skipped += p.chosen.size();
}

// Counts a write of `p` that went through, or reports why it did not.
void TallyWrite(const TFilePlan& p, const TFileSystem::TWriteResult& result,
                const TConsole& console, TTally& tally) {
  switch (result.status) {
    case TFileSystem::TWriteStatus::kWritten:
      ++tally.files_changed;
      tally.replaced += p.chosen.size();
      return;
    case TFileSystem::TWriteStatus::kFailed:
      return Leave(p, FileFailureText(p.host_path, result.error), console,
                   tally);
    case TFileSystem::TWriteStatus::kHardLinked:
      return Leave(p,
                   p.host_path +
                       ": has other hard links; left as it was (--break-links "
                       "replaces it by a file of its own)",
                   console, tally);
    case TFileSystem::TWriteStatus::kChanged:
      return Leave(p,
                   p.host_path +
                       ": changed by another program meanwhile; left as it was",
                   console, tally);
  }
}

// Makes (or, under --dry-run, shows) one file's chosen replacements. The
// file is read again now, under the run's lock, and must still hold the
// found text at every chosen place. Its new version is only prepared: it
// takes its place with the others' (ReplaceOccurrences), and only if
// nobody changed the file since this read. True when it was prepared.
bool PreparePlan(TFilePlan& p, const TReplaceRequest& request,
                 const TConsole& console, TTally& tally,
                 TFileSystem::TPreparedWrite* prepared) {
  TFileSystem& fs = FileSystem();
  std::sort(p.chosen.begin(), p.chosen.end());
  std::string contents;
  TFileSystem::TStamp stamp;
  if (fs.ReadFileIfChanged(p.file_name, &stamp, &contents) !=
      TFileSystem::TReadResult::kRead) {
    Leave(p, FileFailureText(p.host_path, errno), console, tally);
    return false;
  }
  // The replacement in the file's own encoding: a Windows-1252 file is
  // never given bytes of another, nor the text found in lines of both.
  TEditSet edits{{}, p.chosen.front().second.size(), {}};
  const char* refused = nullptr;
  for (const auto& chosen : p.chosen) {
    if (chosen.second.size() != edits.find_size) {
      refused = "the text was found in lines of two encodings";
    }
  }
  if (!refused &&
      !ReplacementFor(contents, request.replace, &edits.replacement)) {
    refused = "the replacement has no Windows-1252 form";
  }
  if (refused) {
    Leave(p, p.host_path + ": " + refused + "; left as it was", console, tally);
    return false;
  }
  bool unchanged = true;
  for (const auto& [offset, found] : p.chosen) {
    unchanged = unchanged && offset + found.size() <= contents.size() &&
                contents.compare(offset, found.size(), found) == 0;
    edits.offsets.push_back(offset);
  }
  if (!unchanged) {
    Leave(p, p.host_path + " changed while searching; left as it was", console,
          tally);
    return false;
  }
  if (request.dry_run) {
    std::string diff = UnifiedDiff(p.host_path, contents, edits);
    std::fwrite(diff.data(), 1, diff.size(), console.out);
    tally.replaced += p.chosen.size();
    if (!diff.empty()) ++tally.files_changed;
    return false;
  }
  std::string changed = ApplyEdits(contents, edits);
  if (changed == contents) {  // nothing to write: the same bytes
    tally.replaced += p.chosen.size();
    return false;
  }
  TFileSystem::TWriteOptions options;
  options.break_hard_links = request.break_links;
  options.expect = &stamp;
  TFileSystem::TWriteResult result =
      fs.PrepareWrite(p.file_name, changed, options, prepared);
  if (result.status == TFileSystem::TWriteStatus::kWritten) return true;
  TallyWrite(p, result, console, tally);
  return false;
}

void PrintSummary(const TReplaceRequest& request, const TConsole& console,
                  TTally& tally) {
  std::string summary =
      Plural(tally.replaced, "occurrence", "occurrences") +
      (request.dry_run ? " would be replaced, " : " replaced, ") +
      std::to_string(tally.skipped) + " skipped, " +
      Plural(tally.files_changed, "file", "files") +
      (request.dry_run ? " would change\n" : " changed\n");
  FILE* summary_stream = request.dry_run ? console.err : console.out;
  std::fflush(console.out);
  std::fwrite(summary.data(), 1, summary.size(), summary_stream);
  if (std::fflush(console.out) != 0) tally.failed = true;
}

// Units live in the folders of the search path (the project's folder
// first); a run killed there left its temporary files.
void RemoveStaleTempFilesAlong(const std::string& search_path) {
  TFileSystem& fs = FileSystem();
  for (size_t start = 0; start <= search_path.size();) {
    size_t end = std::min(search_path.find(';', start), search_path.size());
    std::string folder = search_path.substr(start, end - start);
    if (!folder.empty()) {
      std::string host = fs.ToHostPath(folder);
      if (!host.empty()) RemoveStaleTempFiles(host);
    }
    start = end + 1;
  }
}

}  // namespace

int ReplaceOccurrences(const TReplaceRequest& request,
                       const std::string& search_path,
                       const TConsole& console) {
  TTally tally;
  std::vector<TFilePlan> plans =
      ChooseOccurrences(request, search_path, console, tally);
  // Every new version is prepared first, then all are flushed to disk at
  // once and put in place: one flush instead of one per file.
  std::vector<const TFilePlan*> pending;
  std::vector<TFileSystem::TPreparedWrite> prepared;
  for (TFilePlan& p : plans) {
    if (p.chosen.empty()) continue;
    TFileSystem::TPreparedWrite write;
    if (PreparePlan(p, request, console, tally, &write)) {
      pending.push_back(&p);
      prepared.push_back(std::move(write));
    }
  }
  std::vector<TFileSystem::TWriteResult> results =
      FileSystem().CommitWrites(prepared);
  for (size_t i = 0; i < pending.size(); ++i)
    TallyWrite(*pending[i], results[i], console, tally);
  PrintSummary(request, console, tally);
  return tally.failed ? kFailed : kDone;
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
    if (!request.dry_run) {
      std::string project =
          FileSystem().ToHostPath(ProjectFileArgument(words[0]));
      size_t slash = project.rfind('/');
      if (slash != std::string::npos)
        lock.emplace(slash == 0 ? "/" : project.substr(0, slash), stderr);
    }
    TProjectInfo project = OpenProjectUnits(words[0], cache);
    if (!request.dry_run) RemoveStaleTempFilesAlong(project.ProjectSearchPath);
    return ReplaceOccurrences(request, project.ProjectSearchPath,
                              {stdin, stdout, stderr});
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportException(e);
    return kFailed;
  }
}

}  // namespace tarnwick
