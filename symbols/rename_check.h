// Whether a declaration can be renamed without changing what any name of
// the project means: the new name must be a valid identifier and no
// reserved word, must not be declared beside it already, and with the
// change tried out, every reference of the renamed declaration must still
// resolve to it and no other reference may come to resolve to it.
//
// CheckRename changes the index's names while it works and puts them back
// before it returns; answers the index gave before stay right afterwards.
#ifndef TARNWICK_SYMBOLS_RENAME_CHECK_H_
#define TARNWICK_SYMBOLS_RENAME_CHECK_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/queries.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

struct TRenameConflict {
  enum class TKind {
    kInvalidName,      // not an identifier; `place` is the declaration
    kReservedWord,     // `place` is the declaration
    kAlreadyDeclared,  // `place` is the other declaration
    kWouldMeanOther,   // a reference of the renamed one at `place` would
                       // then mean `other` (or nothing, when other.path
                       // is empty)
    kWouldBeCaptured,  // the reference at `place`, to `other`, would then
                       // mean the renamed one
  };
  TKind kind = TKind::kInvalidName;
  TSymbolPlace place;
  TSymbolPlace other;
};

// The reason for a conflict, in words; paths as the index has them, or
// as `show` gives them.
std::string DescribeConflict(
    const TRenameConflict& conflict, std::string_view new_name,
    const std::function<std::string(const std::string&)>& show = {});

// The conflicts renaming `d` to `new_name` would bring in the units
// `units`, in the order of their places; empty when there are none.
std::vector<TRenameConflict> CheckRename(TSymbolIndex& index, TDeclRef d,
                                         std::string_view new_name,
                                         const std::vector<uint32_t>& units);

// The same for declarations that are renamed together, as one name: a
// virtual method with its overrides, an interface's method with those
// that implement it. A reference to one of them must still mean that one.
std::vector<TRenameConflict> CheckRenameAll(TSymbolIndex& index,
                                            std::vector<TDeclRef> family,
                                            std::string_view new_name,
                                            const std::vector<uint32_t>& units);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_RENAME_CHECK_H_
