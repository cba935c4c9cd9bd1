#include "engine/exact_find.h"

#include <algorithm>

#include "parser/search_text.h"
#include "pascal/lexer.h"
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

}  // namespace

std::vector<TExactMatch> FindExactMatches(std::string_view text,
                                          const TExactFindRequest& request) {
  std::vector<TExactMatch> matches;
  if (request.find.empty()) return matches;
  const TFindText prepared = PrepareFindText(request.find, request.match_case);
  int64_t line_number = 0;
  size_t start = 0;
  std::string upper_line;
  while (start < text.size()) {
    ++line_number;
    const size_t line_start = start;
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    start = lf == std::string_view::npos ? text.size() : lf + 1;
    std::string_view line = text.substr(line_start, end - line_start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The find text as this line's encoding writes it.
    std::string_view find = prepared.text;
    if (prepared.by_line_encoding && !IsValidUtf8(line)) {
      if (!prepared.has_cp1252) continue;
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
  }
  return matches;
}

}  // namespace tarnwick
