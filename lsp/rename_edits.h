// The one place the server asks what a rename changes: whether the
// declaration may be renamed at all, and the edits that rename it, its
// family and every reference to it in sources and form files, or why it
// cannot be. The plan is the symbol layer's (rename_plan.h), the same
// `tarnwick rename` writes; this only shapes it for the server's requests.
//
// Plain functions over the server's live index; what they return is a
// value for the caller.
#ifndef TARNWICK_LSP_RENAME_EDITS_H_
#define TARNWICK_LSP_RENAME_EDITS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "symbols/live_symbols.h"

namespace tarnwick {

struct TRenameEdit {
  std::string path;  // Windows path
  uint32_t begin = 0;
  uint32_t end = 0;  // bytes [begin, end) become `text`
  std::string text;
};

struct TRenameEdits {
  std::string failure;             // why not, in words; "" when the edits hold
  std::vector<TRenameEdit> edits;  // by path, then place
};

// Why `d` cannot be renamed, or "" when it can: a unit (its file's name
// would have to change), or a declaration outside the project's units.
std::string WhyNotRenamable(TLiveSymbols& symbols, TDeclRef d);

// The edits that rename `d` to `new_name` in the project's units and
// their form files, or the reasons against it, one per line, with places
// as host paths. `project` is the walk the index was taken from: it says
// which files are the project's own to change.
TRenameEdits RenameEdits(TLiveSymbols& symbols, const TExactProject& project,
                         TDeclRef d, const std::string& new_name);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_RENAME_EDITS_H_
