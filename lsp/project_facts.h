// What the server shows of a walked project, file by file: the problems
// (units and include files not found, circular interface uses, the
// warnings of the readers), the links of uses entries and include names to
// the files they name, and the code that conditional compilation skips.
// Places are byte offsets in a file, or a line where only that is known;
// the session turns them into the protocol's positions.
//
// Worked out once per walk from a TProjectState; a plain value.
#ifndef TARNWICK_LSP_PROJECT_FACTS_H_
#define TARNWICK_LSP_PROJECT_FACTS_H_

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lsp/project_state.h"

namespace tarnwick {

struct TFactPlace {
  int line = 1;  // 1-based; the place when there are no offsets
  bool has_offsets = false;
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const TFactPlace&) const = default;
};

enum class TSeverity { kError = 1, kWarning = 2, kInformation = 3, kHint = 4 };

struct TProblem {
  TFactPlace place;
  TSeverity severity = TSeverity::kWarning;
  std::string message;
  // Code that does nothing, which clients draw faded: an unused entry.
  bool unnecessary = false;
  // What the place held when the problem was found, when it is about a
  // name there: a text changed since no longer shows it.
  std::string held = {};
  bool operator==(const TProblem&) const = default;
};

struct TLink {
  size_t begin = 0;
  size_t end = 0;
  std::string target;  // host path of the file it names
};

struct TFileFacts {
  std::vector<TProblem> problems;
  std::vector<TLink> links;  // by their place in the file
  // Skipped code, known when the walk read the file.
  bool read = false;
  std::vector<std::pair<size_t, size_t>> skipped;
};

// The facts of every file the walk read or warned about, by host path.
std::map<std::string, TFileFacts> ProjectFacts(const TProjectState& state);

// The texts of the problems, kept as the server words them.
std::string MissingUnitText(const std::string& name);
std::string MissingIncludeText(const std::string& name);
std::string CycleText(const std::vector<std::string>& cycle);
std::string UnusedUnitText(const std::string& name, const std::string& user);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_PROJECT_FACTS_H_
