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
  std::string text;       // its line, without the line break
};

// Resets the search cursor, sets UnitSearchPath to `search_path` and calls
// `visit` with each occurrence in ProjectUnits until the search is
// exhausted or `visit` returns false. The search's errors are thrown; what
// was visited before stays visited.
void ForEachOccurrence(std::string_view find_text, bool match_case,
                       const std::string& search_path,
                       const std::function<bool(const TOccurrence&)>& visit);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_OCCURRENCES_H_
