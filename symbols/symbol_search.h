// Finding declarations by name across a project, for an editor's "go to
// symbol in workspace": the units and what their outlines hold (see
// outline.h; a method's body is left out, its declaration is there).
//
// A name matches when the query's letters come in it in order, ignoring
// letter case (fuzzy: "tbapp" finds TLazBuildApplication). The best come
// first: the whole name, then names that start with the query, then those
// that hold it, then the rest of the matches; within each, shorter names
// first, then by name, unit and place.
//
// Plain functions over an index the caller owns.
#ifndef TARNWICK_SYMBOLS_SYMBOL_SEARCH_H_
#define TARNWICK_SYMBOLS_SYMBOL_SEARCH_H_

#include <string>
#include <string_view>
#include <vector>

#include "symbols/outline.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

struct TSymbolHit {
  uint32_t unit = kNone;
  std::string path;  // Windows path of the file it is declared in
  std::string name;  // as the text spells it
  TOutlineKind kind = TOutlineKind::kType;
  TPlace place;
  uint32_t length = 0;
  std::string container;  // the unit or type it belongs to
};

// How well `name` matches `query`, both upper case: 0 the whole name, 1 a
// start, 2 a part, 3 letters in order; -1 no match. Any name matches an
// empty query, as 3.
int MatchRank(std::string_view name, std::string_view query);

// The declarations of some units, listed once to be searched many times
// (a server keeps one while its index stays the same). It refers to the
// index it was made from, which must not change while it is used.
class TSymbolCatalog {
 public:
  // Resolves the units first: a body is then known as its declaration's
  // second place, and left out.
  TSymbolCatalog(TSymbolIndex& index, const std::vector<uint32_t>& units);

  // The best `limit` matches of `query`, spelled as the texts have them
  // now.
  std::vector<TSymbolHit> Search(std::string_view query, size_t limit) const;

 private:
  struct TEntry {
    uint32_t unit;
    std::string name;  // upper case
    TOutlineKind kind;
    TPlace place;
    uint32_t length;
    uint32_t container;  // an entry, or kNone
  };
  void Add(uint32_t unit, const TOutlineItem& item, uint32_t container);

  TSymbolIndex& index_;
  std::vector<TEntry> entries_;
};

// The best `limit` matches of `query` among the declarations of `units`.
std::vector<TSymbolHit> SearchSymbols(TSymbolIndex& index,
                                      const std::vector<uint32_t>& units,
                                      std::string_view query, size_t limit);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_SYMBOL_SEARCH_H_
