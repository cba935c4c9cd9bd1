// Every occurrence of a text in the project's units, as repeated cross-unit
// searches from the start report them, in that order: the command-line
// tool's view of the cross-unit search, one pass per unit.
#ifndef TARNWICK_CLI_OCCURRENCES_H_
#define TARNWICK_CLI_OCCURRENCES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarnwick {

// One occurrence. A plain value; the visitor may keep copies.
struct TOccurrence {
  std::string file_name;  // as FindUnitFile gave it (Windows form)
  std::string host_path;  // the same file on the host
  int64_t line = 0;       // 1-based
  int64_t column = 0;     // 1-based byte column, even beyond 32,767
  size_t offset = 0;      // byte offset of the occurrence in the file
  size_t size = 0;        // its length in bytes, in its line's encoding
  std::string text;       // its line, without the line break
};

// The bytes that stand for the typed (UTF-8) `replace` in a file holding
// `contents`: the text as it is in a file that is valid UTF-8, and written
// in Windows-1252 in any other. False when Windows-1252 cannot hold it. A
// replacement that is not UTF-8 goes in as it is.
bool ReplacementFor(std::string_view contents, std::string_view replace,
                    std::string* out);

// Resets the search cursor, sets UnitSearchPath to `search_path` and calls
// `visit` with each occurrence in ProjectUnits until the search is
// exhausted or `visit` returns false. The search's errors are thrown; what
// was visited before stays visited.
void ForEachOccurrence(std::string_view find_text, bool match_case,
                       const std::string& search_path,
                       const std::function<bool(const TOccurrence&)>& visit);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_OCCURRENCES_H_
