#include "cli/replace_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

#include "cli/arguments.h"
#include "cli/file_edits.h"
#include "cli/occurrences.h"
#include "cli/project_units.h"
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

}  // namespace

int ReplaceOccurrences(const TReplaceRequest& request,
                       const std::string& search_path,
                       const TConsole& console) {
  std::vector<TFilePlan> plans;
  std::map<TFileKey, size_t> plan_of;
  size_t replaced = 0, skipped = 0, files_changed = 0;
  bool failed = false;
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
                ++skipped;
                return true;
              case TAnswer::kAll:
                ask = false;
                break;
              case TAnswer::kQuit:
                ++skipped;
                return false;
            }
          }
          plan->chosen.emplace_back(
              o.offset,
              o.text.substr(static_cast<size_t>(o.column - 1), o.size));
          return true;
        });
  } catch (const std::exception& e) {
    ReportFailure(e.what(), console.err);
    failed = true;
  }

  TFileSystem& fs = FileSystem();
  for (TFilePlan& p : plans) {
    if (p.chosen.empty()) continue;
    std::sort(p.chosen.begin(), p.chosen.end());
    std::string contents;
    if (!fs.ReadFile(p.file_name, &contents)) {
      ReportFailure(EFOpenError(fs.FromHostPath(p.host_path)).what(),
                    console.err);
      failed = true;
      skipped += p.chosen.size();
      continue;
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
      ReportFailure(p.host_path + ": " + refused + "; left as it was",
                    console.err);
      failed = true;
      skipped += p.chosen.size();
      continue;
    }
    bool unchanged = true;
    for (const auto& [offset, found] : p.chosen) {
      unchanged = unchanged && offset + found.size() <= contents.size() &&
                  contents.compare(offset, found.size(), found) == 0;
      edits.offsets.push_back(offset);
    }
    if (!unchanged) {
      ReportFailure(p.host_path + " changed while searching; left as it was",
                    console.err);
      failed = true;
      skipped += p.chosen.size();
      continue;
    }
    if (request.dry_run) {
      std::string diff = UnifiedDiff(p.host_path, contents, edits);
      std::fwrite(diff.data(), 1, diff.size(), console.out);
    } else {
      std::string changed = ApplyEdits(contents, edits);
      if (changed != contents && !fs.WriteFile(p.file_name, changed)) {
        // The full name: the search path may have given a relative one.
        ReportFailure(EFCreateError(fs.FromHostPath(p.host_path)).what(),
                      console.err);
        failed = true;
        skipped += p.chosen.size();
        continue;
      }
    }
    replaced += p.chosen.size();
    ++files_changed;
  }

  std::string summary =
      request.dry_run
          ? Plural(replaced, "occurrence", "occurrences") +
                " would be replaced, " + std::to_string(skipped) +
                " skipped, " + Plural(files_changed, "file", "files") +
                " would change\n"
          : Plural(replaced, "occurrence", "occurrences") + " replaced, " +
                std::to_string(skipped) + " skipped, " +
                Plural(files_changed, "file", "files") + " changed\n";
  FILE* summary_stream = request.dry_run ? console.err : console.out;
  std::fflush(console.out);
  std::fwrite(summary.data(), 1, summary.size(), summary_stream);
  if (std::fflush(console.out) != 0) failed = true;
  return failed ? kFailed : kDone;
}

int RunReplaceCommand(const std::vector<std::string>& args) {
  TArguments parsed;
  std::string unknown;
  if (!ParseArguments(args, {"--match-case", "--all", "--dry-run"}, &parsed,
                      &unknown)) {
    return UsageError("unknown option " + unknown);
  }
  const std::vector<std::string>& words = parsed.words;
  TReplaceRequest request;
  request.match_case = parsed.Has("--match-case");
  request.all = parsed.Has("--all");
  request.dry_run = parsed.Has("--dry-run");
  if (words.size() != 3)
    return UsageError("replace needs a PROJECT, a FIND and a REPLACE text");
  if (words[1].empty()) return UsageError("the text to find is empty");
  if (!request.all && !request.dry_run && isatty(STDIN_FILENO) != 1) {
    return UsageError(
        "replace asks before each replacement, and standard input is not a "
        "terminal; give --all to replace every occurrence, or --dry-run to "
        "see the changes");
  }
  request.find = words[1];
  request.replace = words[2];

  try {
    TProjectInfo project = OpenProjectUnits(words[0]);
    return ReplaceOccurrences(request, project.ProjectSearchPath,
                              {stdin, stdout, stderr});
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return kFailed;
  }
}

}  // namespace tarnwick
