#include "engine/exact_find.h"

#include <algorithm>

#include "parser/search_text.h"
#include "pascal/lexer.h"
#include "platform/byte_scan.h"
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

// Lines end at CR LF, LF or a lone CR, as the plain search reads them.
size_t LineEndFrom(std::string_view text, size_t at) {
  size_t end = FindEitherByte(text, '\r', '\n', at);
  return end == std::string_view::npos ? text.size() : end;
}

// The start of the line after the one that ends at `end`.
size_t NextLineStart(std::string_view text, size_t end) {
  if (end < text.size() && text[end] == '\r') ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  return end;
}

// The line breaks in [from, to), a CR LF counting once.
int64_t LineBreaksIn(std::string_view text, size_t from, size_t to) {
  int64_t breaks = 0;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == '\n') {
      ++breaks;
    } else if (text[i] == '\r' &&
               (i + 1 >= text.size() || text[i + 1] != '\n')) {
      ++breaks;
    }
  }
  return breaks;
}

}  // namespace

std::vector<TExactMatch> FindExactMatches(std::string_view text,
                                          const TExactFindRequest& request) {
  std::vector<TExactMatch> matches;
  if (request.find.empty()) return matches;
  const TFindText prepared = PrepareFindText(request.find, request.match_case);
  std::string upper_line;
  // Every occurrence in one line (its text without the line break).
  auto search_line = [&](size_t line_start, std::string_view line,
                         int64_t line_number) {
    // The find text as this line's encoding writes it.
    std::string_view find = prepared.text;
    if (prepared.by_line_encoding && !IsValidUtf8(line)) {
      if (!prepared.has_cp1252) return;
      find = prepared.cp1252;
    }
    const bool word_start = IdentAt(find, 0);
    const bool word_end = IdentAt(find, find.size() - 1);
    std::string_view haystack = line;
    if (!request.match_case) {
      // Each line in its own encoding, as the other search does.
      upper_line = UpperCase(line);
      haystack = upper_line;
    }
    size_t at = 0;
    while ((at = haystack.find(find, at)) != std::string_view::npos) {
      const size_t offset = line_start + at;
      bool ok = true;
      if (request.word) {
        ok = !(word_start && at > 0 && IdentAt(line, at - 1)) &&
             !(word_end && IdentAt(line, at + find.size()));
      }
      if (ok && request.non_code)
        ok = !Overlaps(*request.non_code, offset, offset + find.size());
      if (ok) {
        matches.push_back({offset, line_number, static_cast<int64_t>(at) + 1,
                           find.size(), line});
        at += find.size();
      } else {
        ++at;
      }
    }
  };

  const TCandidateScan scan(prepared.text, request.match_case);
  if (!prepared.by_line_encoding && scan.Usable()) {
    // Only the lines where the text may occur are read: a text found in
    // few lines (or none) costs little more than reading the file.
    int64_t line_number = 1;
    size_t counted = 0;  // line_number is the line of this byte
    for (size_t at = 0; (at = scan.Next(text, at)) != std::string_view::npos;) {
      size_t line_start = at;
      while (line_start > counted && text[line_start - 1] != '\n' &&
             text[line_start - 1] != '\r')
        --line_start;
      line_number += LineBreaksIn(text, counted, line_start);
      const size_t line_end = LineEndFrom(text, at);
      search_line(line_start, text.substr(line_start, line_end - line_start),
                  line_number);
      if (line_end == text.size()) break;
      at = counted = NextLineStart(text, line_end);
      ++line_number;
    }
    return matches;
  }
  int64_t line_number = 0;
  for (size_t start = 0; start < text.size();) {
    ++line_number;
    const size_t line_end = LineEndFrom(text, start);
    search_line(start, text.substr(start, line_end - start), line_number);
    start = NextLineStart(text, line_end);
  }
  return matches;
}

}  // namespace tarnwick
