// Where the declarations of a rename can be named from at all, so that a
// name that cannot be resolved elsewhere is no reason to refuse it: a local
// or a parameter only inside its routine, a private member or a
// declaration of a unit's implementation only in that unit, a program's
// declarations only in the program, anything else of a unit's interface
// only in the units that use it (members of classes anywhere: "X.Name"
// may reach them through any value).
//
// A value over an index the caller owns, for the index's lifetime.
#ifndef TARNWICK_SYMBOLS_NAME_REACH_H_
#define TARNWICK_SYMBOLS_NAME_REACH_H_

#include <cstdint>
#include <vector>

#include "symbols/symbol_index.h"

namespace tarnwick {

class TNameReach {
 public:
  TNameReach(TSymbolIndex& index, const std::vector<TDeclRef>& family);

  // True when the name step `step` of unit `u` could stand for one of the
  // family's declarations.
  bool MayName(uint32_t u, uint32_t step);

 private:
  struct TReach {
    enum class TKind { kAll, kUnit, kUsers, kScopes };
    TKind kind = TKind::kAll;
    uint32_t unit = kNone;
    std::vector<uint32_t> scopes;  // kScopes: in `unit`
  };
  // The scope of each step's chain in unit `u`.
  const std::vector<uint32_t>& StepScopes(uint32_t u);
  bool Within(uint32_t u, uint32_t scope, const std::vector<uint32_t>& outer);

  TSymbolIndex& index_;
  std::vector<TReach> reaches_;
  uint32_t scopes_unit_ = kNone;
  std::vector<uint32_t> step_scopes_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_NAME_REACH_H_
