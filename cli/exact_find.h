// `tarnwick find --exact`: find in exactly the units exact mode lists,
// every occurrence in a line; --word matches whole identifiers only, --code
// skips comments, strings and the text of inactive conditional branches.
// `replace --exact` (exact_replace.h) searches with the same parts.
#ifndef TARNWICK_CLI_EXACT_FIND_H_
#define TARNWICK_CLI_EXACT_FIND_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/exact_project.h"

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

// One unit file read for a search: its text and, under --code, what of it
// is not code.
struct TUnitText {
  std::string path;  // Windows form
  std::string host_path;
  std::string text;
  std::vector<std::pair<size_t, size_t>> non_code;
};

// Reads the walked units' files in the list's order, each file once (by
// its path, and by what it is on the host). A file that cannot be read is
// a warning; the others are still read. With `code`, each text is also
// read as the compilers read it, to mark what is not code.
std::vector<TUnitText> ReadUnitTexts(const TExactProject& project, bool code,
                                     TWarningPrinter* warnings);

// The flags both exact searches take.
extern const std::vector<std::string> kExactSearchFlags;

// Runs the command on `args` (the words after "find", --exact among them).
// Exits as grep: 0 found, 1 nothing, 2 an error or bad usage.
int RunExactFindCommand(const std::vector<std::string>& args);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_EXACT_FIND_H_
