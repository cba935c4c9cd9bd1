// What a unit takes from each unit its uses clauses name, counted as the
// Free Pascal compiler counts it for its hint 5023, "Unit X not used in Y"
// (fmodule.pas: allunitsused; symtable.pas: addsymref). The compiler
// counts a used unit as soon as, while compiling the unit, it finds a
// symbol owned by the used unit's interface, once records, classes and
// enums are climbed out of:
//   - a name looked up where it stands and found in that unit, "Unit.Name"
//     too; the unit's own name counts for nothing (it is the using unit's
//     symbol), so neither does a uses entry;
//   - a member (field, method, property, enum value, nested type) of a
//     type the unit declares, however it is reached: through a variable of
//     another unit, as an inherited member, in a with statement; a
//     helper's method counts for the helper's unit;
//   - an operator of the unit that an expression picks; of overloaded
//     routines ("overload", searched on through the later units), the one
//     a call picks, besides the unit where the name was found first.
// Not counted: the field names of a record constant (looked up without
// counting), names in conditional directives ({$if declared(X)}), types
// reached without naming them (the result of another unit's function),
// the units the compiler adds without a uses entry (System, objpas).
//
// The symbol layer does not type expressions, so where the compiler's
// choice cannot be known, every unit it could have chosen counts; never
// the other way round, since removing a unit that is used breaks the
// build:
//   - a name that cannot be resolved counts for every used unit whose
//     interface declares that name (at any depth), and a unit that cannot
//     be read counts as used whatever is named;
//   - an operator counts when the unit refers to a value, variable or
//     parameter of one of the operator's own types (its non-builtin
//     parameter or result types; a class operator: its record);
//   - an overloaded routine counts every later unit that declares a
//     routine of that name, for as long as those say "overload".
//
// TUnitUsage borrows the index, which must outlive it, and keeps what it
// learns of each used unit (its names, operators, whether it has
// initialization code) for its own lifetime. Not thread-safe.
#ifndef TARNWICK_SYMBOLS_UNIT_USAGE_H_
#define TARNWICK_SYMBOLS_UNIT_USAGE_H_

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "symbols/symbol_index.h"

namespace tarnwick {

// Why a uses entry counts as used: the first place of each reason.
struct TUnitUse {
  enum TKind : uint8_t {
    kName,        // `decl` of the unit is named at `place`
    kOperator,    // `decl`, an operator, may apply to the value at `place`
    kOverload,    // `decl` may be the overload the call at `place` picks
    kUnresolved,  // `name` at `place` is not resolved; the unit declares it
  };
  TKind kind = kName;
  TDeclRef decl;
  TName name = kNoName;
  TPlace place;  // in the using unit
};

struct TUsesEntryUse {
  uint32_t entry = 0;          // into the using unit's TUnitIndex::uses
  uint32_t unit = kNone;       // the unit it names; kNone: it cannot be read
  bool duplicate = false;      // its unit was named by an earlier entry
  std::vector<TUnitUse> uses;  // in the order of the using unit's chains
};

class TUnitUsage {
 public:
  explicit TUnitUsage(TSymbolIndex& index);
  ~TUnitUsage();

  // For each uses entry of unit `u` (read whole), in order: what `u`
  // takes from its unit; with `interface_part`, what the interface part
  // of `u` takes (the uses that keep a unit in the interface clause).
  std::vector<TUsesEntryUse> Of(uint32_t u, bool interface_part);

  // True when unit `unit` has initialization or finalization code as the
  // compiler counts it: a section with statements, or a global variable
  // or typed constant of a managed type (strings but ShortString, dynamic
  // arrays, interfaces, variants, records and objects holding one), which
  // the compiler initializes and finalizes itself. True as well when that
  // cannot be known (the unit cannot be read whole, a type is unknown).
  bool HasInitCode(uint32_t unit);

  struct TUnitFacts;

 private:
  TUnitFacts& Facts(uint32_t unit);
  TSymbolIndex& index_;
  std::unordered_map<uint32_t, std::unique_ptr<TUnitFacts>> facts_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_UNIT_USAGE_H_
