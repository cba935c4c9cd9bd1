// A unit's index carried from one name table to another: from a helper
// thread's, which only it may touch, to the symbol index's. The names the
// index holds are numbered by a list of their spellings, which travels
// with it; the parser's own words keep their numbers, the same in every
// table.
//
// Plain functions over values the caller owns.
#ifndef TARNWICK_SYMBOLS_PORTABLE_NAMES_H_
#define TARNWICK_SYMBOLS_PORTABLE_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "symbols/names.h"
#include "symbols/unit_index.h"

namespace tarnwick {

struct TNameSpellings {
  std::string chars;           // every spelling, back to back
  std::vector<uint32_t> ends;  // where each ends in chars
  // Each spelling's number in the table the index came from, and that
  // table's id (TNameTable::id); empty and 0 when not known.
  std::vector<TName> from;
  uint64_t table = 0;
  size_t size() const { return ends.size(); }
  std::string_view at(size_t i) const {
    const uint32_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(chars).substr(begin, ends[i] - begin);
  }
};

// What MakePortable keeps between calls over one table, so that a call
// costs no map of its own: each name's number in the spellings, and the
// call that gave it.
struct TPortableScratch {
  std::vector<TName> number;
  std::vector<uint32_t> call_of;
  uint32_t call = 0;
};

// Numbers the names of `*index` (of table `from`) by their spellings,
// which go to `*spellings`. `scratch`, when given, is used again by every
// call with the same table.
void MakePortable(const TNameTable& from, TUnitIndex* index,
                  TNameSpellings* spellings,
                  TPortableScratch* scratch = nullptr);

// What TakeNames learnt of the tables indexes came from: by table id, the
// number in `to` of each of its names met so far (kNoName: not yet). Kept
// by the caller from one index of those tables to the next, so that a
// name common to many costs one look-up in `to`, not one for each.
using TTakenNames = std::unordered_map<uint64_t, std::vector<TName>>;

// Gives the names of `*index`, numbered by `spellings`, their numbers in
// `to`, and builds its table of names. `taken`, when given, serves and
// learns the numbers in `to` of the tables' names; it must be used with one
// `to` only. False when a number is not one of the spellings' (then
// `*index` is unspecified).
bool TakeNames(const TNameSpellings& spellings, TNameTable& to,
               TUnitIndex* index, TTakenNames* taken = nullptr);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_PORTABLE_NAMES_H_
