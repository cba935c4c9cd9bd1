// `tarnwick find --exact` and `tarnwick replace --exact`: find and replace
// in exactly the units exact mode lists, every occurrence in a line;
// --word matches whole identifiers only, --code skips comments, strings
// and the text of inactive conditional branches.
#ifndef TARNWICK_CLI_EXACT_FIND_H_
#define TARNWICK_CLI_EXACT_FIND_H_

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
std::vector<TExactMatch> FindExactMatches(std::string_view text,
                                          const TExactFindRequest& request);

// Run the commands on `args` (the words after "find" or "replace", --exact
// among them). find exits as grep: 0 found, 1 nothing, 2 an error or bad
// usage; replace: 0 every chosen replacement written, 1 a failure, 2 bad
// usage.
int RunExactFindCommand(const std::vector<std::string>& args);
int RunExactReplaceCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_EXACT_FIND_H_
