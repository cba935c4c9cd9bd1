#include "cli/exact_find.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "cli/exact_project.h"
#include "cli/file_edits.h"
#include "cli/usage.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// True when [begin, end) touches a range of `ranges` (sorted, disjoint).
bool Overlaps(const std::vector<std::pair<size_t, size_t>>& ranges,
              size_t begin, size_t end) {
  auto it =
      std::upper_bound(ranges.begin(), ranges.end(), begin,
                       [](size_t value, const std::pair<size_t, size_t>& r) {
                         return value < r.second;
                       });
  return it != ranges.end() && it->first < end;
}

bool IdentAt(std::string_view text, size_t at) {
  return at < text.size() && IsIdentByte(static_cast<unsigned char>(text[at]));
}

// One unit file read for a search: its text and, under --code, what of it
// is not code.
struct TUnitText {
  std::string path;
  std::string host_path;
  std::string text;
  std::vector<std::pair<size_t, size_t>> non_code;
};

// Reads the walked units' files in the list's order, each file once.
// A file that cannot be read is a warning; the others are still read.
std::vector<TUnitText> ReadUnitTexts(const TExactProject& project, bool code,
                                     TWarningPrinter* warnings) {
  std::vector<TUnitText> texts;
  std::set<std::string> done;
  TFileSystem& fs = FileSystem();
  for (size_t i : project.sorted) {
    const TWalkUnit& unit = project.walk.units[i];
    if (!done.insert(UpperAscii(unit.path)).second) continue;
    TUnitText t;
    t.path = unit.path;
    t.host_path = project.finder->HostPath(unit.path);
    if (!fs.ReadFile(unit.path, &t.text)) {
      warnings->Print(t.host_path, 1, "unit file cannot be read");
      continue;
    }
    if (code) {
      TPreprocessor source(unit.path, t.text, project.target.defines,
                           project.target.dialect, project.finder.get(),
                           warnings->Sink());
      while (source.Next().kind != TTokenKind::kEnd) {
      }
      t.non_code = source.NonCodeRanges();
    }
    texts.push_back(std::move(t));
  }
  return texts;
}

const std::vector<std::string> kCommonFlags = {"--exact", "--word", "--code",
                                               "--match-case"};

std::string Plural(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

enum class TAnswer { kYes, kNo, kAll, kQuit };

TAnswer AskOnTerminal(const std::string& place) {
  std::fwrite(place.data(), 1, place.size(), stderr);
  for (;;) {
    std::fputs("Replace this occurrence? [y]es, [n]o, [a]ll, [q]uit: ", stderr);
    std::fflush(stderr);
    std::string answer;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') answer += c;
    if (c == EOF && answer.empty()) {
      std::fputc('\n', stderr);
      return TAnswer::kQuit;
    }
    size_t at = answer.find_first_not_of(" \t\r");
    switch (at == std::string::npos ? 0 : std::tolower(answer[at])) {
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

std::string Place(const TUnitText& t, const TExactMatch& m) {
  std::string record = t.host_path + ':' + std::to_string(m.line) + ':' +
                       std::to_string(m.column) + ':';
  record.append(m.line_text);
  record += '\n';
  return record;
}

}  // namespace

std::vector<TExactMatch> FindExactMatches(std::string_view text,
                                          const TExactFindRequest& request) {
  std::vector<TExactMatch> matches;
  const std::string_view find = request.find;
  if (find.empty()) return matches;
  const std::string upper_find =
      request.match_case ? std::string(find) : UpperCase(find);
  const bool word_start = IdentAt(find, 0);
  const bool word_end = IdentAt(find, find.size() - 1);
  int64_t line_number = 0;
  size_t start = 0;
  std::string upper_line;
  while (start < text.size()) {
    ++line_number;
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view haystack = line;
    if (!request.match_case) {
      // Each line in its own encoding, as the other search does.
      upper_line = UpperCase(line);
      haystack = upper_line;
    }
    size_t at = 0;
    while ((at = haystack.find(upper_find, at)) != std::string_view::npos) {
      const size_t offset = start + at;
      bool ok = true;
      if (request.word) {
        ok = !(word_start && at > 0 && IdentAt(line, at - 1)) &&
             !(word_end && IdentAt(line, at + find.size()));
      }
      if (ok && request.non_code)
        ok = !Overlaps(*request.non_code, offset, offset + find.size());
      if (ok) {
        matches.push_back(
            {offset, line_number, static_cast<int64_t>(at) + 1, line});
        at += find.size();
      } else {
        ++at;
      }
    }
    start = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  return matches;
}

int RunExactFindCommand(const std::vector<std::string>& args) {
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, kCommonFlags, &options, &error))
    return UsageError(error);
  if (options.words.size() != 2)
    return UsageError("find needs a PROJECT and a TEXT");
  if (options.words[1].empty()) return UsageError("the text to find is empty");
  TWarningPrinter warnings(stderr);
  bool any = false;
  try {
    TExactProject project = OpenExactProject(options, &warnings);
    const bool code = options.Has("--code");
    for (const TUnitText& t : ReadUnitTexts(project, code, &warnings)) {
      TExactFindRequest request{options.words[1], options.Has("--match-case"),
                                options.Has("--word"),
                                code ? &t.non_code : nullptr};
      for (const TExactMatch& m : FindExactMatches(t.text, request)) {
        std::string record = Place(t, m);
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

int RunExactReplaceCommand(const std::vector<std::string>& args) {
  std::vector<std::string> flags = kCommonFlags;
  flags.push_back("--all");
  flags.push_back("--dry-run");
  TExactOptions options;
  std::string error;
  if (!ParseExactOptions(args, flags, &options, &error))
    return UsageError(error);
  if (options.words.size() != 3)
    return UsageError("replace needs a PROJECT, a FIND and a REPLACE text");
  if (options.words[1].empty()) return UsageError("the text to find is empty");
  const bool dry_run = options.Has("--dry-run");
  bool ask = !options.Has("--all") && !dry_run;
  if (ask && isatty(STDIN_FILENO) != 1) {
    return UsageError(
        "replace asks before each replacement, and standard input is not a "
        "terminal; give --all to replace every occurrence, or --dry-run to "
        "see the changes");
  }
  TWarningPrinter warnings(stderr);
  size_t replaced = 0, skipped = 0, files_changed = 0;
  bool failed = false;
  try {
    TExactProject project = OpenExactProject(options, &warnings);
    const bool code = options.Has("--code");
    TFileSystem& fs = FileSystem();
    bool quit = false;
    for (const TUnitText& t : ReadUnitTexts(project, code, &warnings)) {
      if (quit) break;
      TExactFindRequest request{options.words[1], options.Has("--match-case"),
                                options.Has("--word"),
                                code ? &t.non_code : nullptr};
      TEditSet edits{{}, options.words[1].size(), options.words[2]};
      for (const TExactMatch& m : FindExactMatches(t.text, request)) {
        if (ask) {
          TAnswer answer = AskOnTerminal(Place(t, m));
          if (answer == TAnswer::kQuit) {
            ++skipped;
            quit = true;
            break;
          }
          if (answer == TAnswer::kNo) {
            ++skipped;
            continue;
          }
          if (answer == TAnswer::kAll) ask = false;
        }
        edits.offsets.push_back(m.offset);
      }
      if (edits.offsets.empty()) continue;
      if (dry_run) {
        std::string diff = UnifiedDiff(t.host_path, t.text, edits);
        std::fwrite(diff.data(), 1, diff.size(), stdout);
      } else {
        // Written only when the file still holds what was searched.
        std::string now;
        std::string changed = ApplyEdits(t.text, edits);
        if (!fs.ReadFile(t.path, &now) || now != t.text) {
          ReportFailure(t.host_path +
                        " changed while searching; left as it was");
          failed = true;
          skipped += edits.offsets.size();
          continue;
        }
        if (!fs.WriteFile(t.path, changed)) {
          ReportFailure(EFCreateError(t.host_path).what());
          failed = true;
          skipped += edits.offsets.size();
          continue;
        }
      }
      replaced += edits.offsets.size();
      ++files_changed;
    }
  } catch (const std::invalid_argument& e) {
    return UsageError(e.what());
  } catch (const std::exception& e) {
    std::fflush(stdout);
    ReportFailure(e.what());
    return 1;
  }
  std::string summary =
      dry_run ? Plural(replaced, "occurrence", "occurrences") +
                    " would be replaced, " + std::to_string(skipped) +
                    " skipped, " + Plural(files_changed, "file", "files") +
                    " would change\n"
              : Plural(replaced, "occurrence", "occurrences") + " replaced, " +
                    std::to_string(skipped) + " skipped, " +
                    Plural(files_changed, "file", "files") + " changed\n";
  std::fflush(stdout);
  std::fwrite(summary.data(), 1, summary.size(), dry_run ? stderr : stdout);
  if (std::fflush(stdout) != 0) failed = true;
  return failed ? 1 : 0;
}

}  // namespace tarnwick
