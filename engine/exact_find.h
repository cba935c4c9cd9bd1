// Exact mode's text search: every occurrence of a text in a unit's file,
// each in its line's own encoding; optionally whole identifiers only, and
// optionally code only (not comments, strings or inactive branches).
// `find --exact` and `replace --exact` print and write what it finds.
#ifndef TARNWICK_ENGINE_EXACT_FIND_H_
#define TARNWICK_ENGINE_EXACT_FIND_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {

struct TExactMatch {
  size_t offset = 0;           // byte offset in the file
  int64_t line = 0;            // 1-based
  int64_t column = 0;          // 1-based byte column
  size_t size = 0;             // its length in bytes, in its line's encoding
  std::string_view line_text;  // without its line break; points into the text
};

struct TExactFindRequest {
  std::string_view find;
  bool match_case = false;
  bool word = false;
  // Sorted, disjoint byte ranges to skip (--code), or nullptr.
  const std::vector<std::pair<size_t, size_t>>* non_code = nullptr;
};

// Every occurrence of the text in `text`, left to right, none overlapping.
// A find text of more than ASCII is typed UTF-8: each line is compared
// with it in that line's encoding, as the cross-unit search compares.
std::vector<TExactMatch> FindExactMatches(std::string_view text,
                                          const TExactFindRequest& request);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_EXACT_FIND_H_
