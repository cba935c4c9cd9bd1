// Unit file resolution: a unit name to its source file along a search path.
#ifndef TARNWICK_PARSER_RESOLVE_H_
#define TARNWICK_PARSER_RESOLVE_H_

#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The add-in's unit source extensions, in the order they are tried: the
// one list for every caller (exact mode keeps its own, the compiler's).
const std::vector<std::string>& UnitExtensions();

// The first candidate dir + "\" + unit_name + "." + extension that names an
// existing file, or "" when none does. The directories are the items of
// `search_path` (split like a unit list: ";" or ",", blanks and brace
// comments dropped), then the current directory unless an item equals it
// ignoring letter case. All extensions are tried in one directory before the
// next directory.
std::string FindUnitFile(std::string_view search_path,
                         std::string_view unit_name,
                         const std::vector<std::string>& extensions);

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_RESOLVE_H_
