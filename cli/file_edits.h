// The replacements chosen in one file's bytes, and the two things made of
// them: the file's new contents and a unified diff of the change.
//
// An edit replaces `find_size` bytes at an offset by the replacement text;
// every other byte, line ends and encoding included, stays as it was.
// Offsets are ascending and the edits do not overlap: the search finds at
// most one occurrence in a line, and none spans a line break.
#ifndef TARNWICK_CLI_FILE_EDITS_H_
#define TARNWICK_CLI_FILE_EDITS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct TEditSet {
  std::vector<size_t> offsets;  // ascending, each edit inside the text
  size_t find_size = 0;
  std::string replacement;
};

// `original` with the edits made.
std::string ApplyEdits(std::string_view original, const TEditSet& edits);

// A unified diff (as `diff -u` prints it, with 3 lines of context) from
// `original` to ApplyEdits(original, edits), with "--- PATH" and
// "+++ PATH" headers. Lines are cut after each LF as diff and patch cut
// them, so CR LF ends travel inside the lines. Empty when nothing changes.
std::string UnifiedDiff(const std::string& path, std::string_view original,
                        const TEditSet& edits);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_FILE_EDITS_H_
