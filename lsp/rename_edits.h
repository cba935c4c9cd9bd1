// The one place the server asks what a rename changes: whether the
// declaration may be renamed at all, and the edits that rename it and
// every reference to it, or why it cannot be. The checks themselves are
// the symbol layer's (rename_check.h); this only puts them together for
// the server's requests.
//
// Plain functions over the server's live index; what they return is a
// value for the caller.
#ifndef TARNWICK_LSP_RENAME_EDITS_H_
#define TARNWICK_LSP_RENAME_EDITS_H_

#include <cstdint>
#include <string>
#include <vector>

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

// The edits that rename `d` to `new_name` in the project's units, or the
// first reason against it, with places as host paths. A name spelled like
// `d`'s that cannot be resolved is a reason: it may be a reference too.
TRenameEdits RenameEdits(TLiveSymbols& symbols, TDeclRef d,
                         const std::string& new_name);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_RENAME_EDITS_H_
