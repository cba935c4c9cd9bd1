// What renaming a declaration takes: every place to write the new name at,
// in the sources and in the form files (.lfm, .dfm) of the project's
// units, or the reasons it cannot be done. Shared by `tarnwick rename` and
// the language server's rename; they write the places, this decides them.
//
// A declaration is renamed together with those that must keep its name
// for the program to mean the same (its family): a virtual method with the
// methods that override it, a property with its redeclarations ("property
// Caption;"), an interface's method with the methods that implement it.
//
// PlanRename reads form files through `rules.fs` and tries the change out
// in the index (see rename_check.h), which it leaves as it found it. The
// plan is a value owned by the caller.
#ifndef TARNWICK_SYMBOLS_RENAME_PLAN_H_
#define TARNWICK_SYMBOLS_RENAME_PLAN_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "symbols/queries.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

struct TRenameRefusal {
  TSymbolPlace place;  // path "" when the reason has no place
  std::string reason;
};

// "PATH:LINE:COL: REASON", "PATH: REASON" or "REASON", with the path shown
// by `host_path`.
std::string RefusalText(
    const TRenameRefusal& refusal,
    const std::function<std::string(const std::string&)>& host_path);

struct TRenameRules {
  // True when a declaration in the file `path` is the project's own to
  // rename: not the runtime library's, nor a package's the project only
  // uses. Required.
  std::function<bool(const std::string& path)> own;
  // Where form files are read. Required.
  TFileSystem* fs = nullptr;
};

struct TRenamePlan {
  std::string old_name;          // as declared
  std::vector<TDeclRef> family;  // the declaration first
  // Every place to write the new name at (its length is the old name's),
  // sources and form files, sorted by path and offset, once each.
  std::vector<TSymbolPlace> places;
  std::vector<std::string> form_files;  // the form files read
  // Why it cannot be done; the plan holds no places then.
  std::vector<TRenameRefusal> refusals;
};

// Plans renaming `d` to `new_name` in the project's units `units`.
TRenamePlan PlanRename(TSymbolIndex& index, const std::vector<uint32_t>& units,
                       TDeclRef d, std::string_view new_name,
                       const TRenameRules& rules);

// The family of `d` (see above) among the project's units `units`: `d`
// first, then the others. A member whose relative cannot be found (an
// override of a method no source declares, a class that implements an
// interface that cannot be read) adds a refusal to `refusals`.
std::vector<TDeclRef> RenameFamily(TSymbolIndex& index, TDeclRef d,
                                   const std::vector<uint32_t>& units,
                                   std::vector<TRenameRefusal>* refusals);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_RENAME_PLAN_H_
