// The outline of a unit, as an editor shows it: the unit, its
// declarations in the order they come, a type with its members (an
// enumeration with its values), a routine with the routines nested in it.
// Parameters, locals and uses entries are left out, and so are forward
// declarations; a method's body is an item of its own, named "TFoo.Bar".
//
// A plain value made from a unit's records; the caller owns it.
#ifndef TARNWICK_SYMBOLS_OUTLINE_H_
#define TARNWICK_SYMBOLS_OUTLINE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/unit_index.h"

namespace tarnwick {

enum class TOutlineKind {
  kUnit,  // a unit, program or library
  kClass,
  kRecord,
  kInterface,
  kEnum,
  kType,  // any other type
  kEnumMember,
  kConst,  // const and resourcestring
  kVariable,
  kField,
  kProperty,
  kMethod,
  kConstructor,
  kRoutine,
};

struct TOutlineItem {
  std::string name;  // as the text spells it, "TFoo.Bar" for a body
  TOutlineKind kind = TOutlineKind::kType;
  uint32_t decl = kNone;
  TPlace place;         // of its identifier
  uint32_t length = 0;  // the identifier's bytes
  // Where its last identifier, or that of its last item, ends: a byte
  // offset in the file of `place`.
  uint32_t end = 0;
  std::vector<TOutlineItem> children;
};

// The text of a file of the unit (by its index in TUnitIndex::files), for
// names as they are spelled; "" when it is not at hand, and names are
// given in upper case.
using TFileText = std::function<std::string_view(uint32_t file)>;

// The outline of the file `file` of `unit` (kNone: of all its files); an
// item whose parent lies in another file comes at the top.
std::vector<TOutlineItem> Outline(const TUnitIndex& unit,
                                  const TNameTable& names, uint32_t file,
                                  const TFileText& text);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_OUTLINE_H_
