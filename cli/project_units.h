// The project a command names, and its unit list as the unit list window
// would show it: from the project's ".USC" cache when there is one,
// otherwise by walking the sources (and then writing the cache).
#ifndef TARNWICK_CLI_PROJECT_UNITS_H_
#define TARNWICK_CLI_PROJECT_UNITS_H_

#include <string>

#include "parser/project.h"
#include "platform/string_list.h"

namespace tarnwick {

// Turns a command-line PROJECT (a host path or a Windows path, absolute or
// relative to the working directory) into an absolute Windows path.
std::string ProjectFileArgument(const std::string& argument);

// Opens the project PROJECT names and makes its folder the current
// directory, as the IDE does after opening it (relative search-path entries
// mean that folder). Throws EFOpenError when the file does not exist.
TProjectInfo OpenProjectArgument(const std::string& argument);

// How a command uses the project's ".USC" cache.
enum class TCacheUse {
  kReadWrite,  // read it; write it after a walk
  kReadOnly,   // read it; never write (a dry run writes nothing at all)
  kNone,       // neither read nor write it: always walk
};

// Fills `units` (sorted, duplicates kept) and ProjectUnits with the
// project's units: from the cache unless `walk` (or `cache` is kNone), else
// by walking, showing progress on a terminal's stderr and then, under
// kReadWrite, writing the cache. A cache that cannot be written is only a
// warning on stderr: a read-only source tree still has its units.
// `not_found` receives the names the walk could not resolve. The parser's
// state must exist (InitializeParserUnit). Errors are thrown, the cache
// left whole.
void LoadProjectUnits(const TProjectInfo& project, bool walk,
                      TStringList& units, TStringList& not_found,
                      TCacheUse cache = TCacheUse::kReadWrite);

// What find and replace start with: the parser's state, the project
// opened as OpenProjectArgument does, and ProjectUnits loaded as
// LoadProjectUnits does from the cache or a walk.
TProjectInfo OpenProjectUnits(const std::string& argument,
                              TCacheUse cache = TCacheUse::kReadWrite);

}  // namespace tarnwick

#endif  // TARNWICK_CLI_PROJECT_UNITS_H_
