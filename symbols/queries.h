// Questions about places and declarations, over a TSymbolIndex: which
// declaration a place names, where a declaration is, and every place that
// names it. Places are Windows paths with 1-based lines and byte columns.
//
// Plain functions over an index the caller owns; they read units and
// resolve them as needed.
#ifndef TARNWICK_SYMBOLS_QUERIES_H_
#define TARNWICK_SYMBOLS_QUERIES_H_

#include <string>
#include <vector>

#include "symbols/symbol_index.h"

namespace tarnwick {

struct TSymbolPlace {
  std::string path;  // Windows path of the file (an include is its own)
  uint32_t line = 0;
  uint32_t col = 0;
  uint32_t offset = 0;
  uint32_t length = 0;  // the identifier's bytes
  bool operator==(const TSymbolPlace&) const = default;
};

// The declaration the identifier at `path`:`line`:`col` (any byte of it)
// stands for: the one a reference there resolves to, or the one declared
// there; for a routine's body or a forward class, the first declaration.
// Invalid when no identifier is there or it is not resolved. The units
// that read `path` are searched; when none has, `path` is read as a unit.
TDeclRef DeclarationAt(TSymbolIndex& index, const std::string& path,
                       uint32_t line, uint32_t col);

// Where `d`'s identifier is.
TSymbolPlace PlaceOf(TSymbolIndex& index, TDeclRef d);

// Every place naming `d` (taken as its canonical declaration) in the units
// `units`: its own place(s) and every reference resolved to it, once each,
// sorted by path and offset. Declarations that merely share the name are
// never included.
std::vector<TSymbolPlace> ReferencesOf(TSymbolIndex& index, TDeclRef d,
                                       const std::vector<uint32_t>& units);

// The places of ReferencesOf that declare `d`: its own, and its other
// places (a routine's body, a forward class) in the units `units`.
std::vector<TSymbolPlace> DeclarationPlacesOf(
    TSymbolIndex& index, TDeclRef d, const std::vector<uint32_t>& units);

// The names spelled as `d`'s in the units `units` that are not resolved
// at all, sorted: each may be one more reference of `d` that cannot be
// told (a unit it uses cannot be read), so a rename that passed them by
// could break the program.
std::vector<TSymbolPlace> UnresolvedNamesLike(
    TSymbolIndex& index, TDeclRef d, const std::vector<uint32_t>& units);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_QUERIES_H_
