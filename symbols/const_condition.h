// The value of a constant condition as the compiler folds it, for the few
// places where that decides something the source does not say outright (an
// initialization section whose only statement is "if C then ...", which
// the compiler drops when C is a false constant). Takes integers, true
// and false, ord, low and high of an enumeration, enumeration values and
// constants given as a number, + - * div mod shl shr, not and or xor,
// comparisons and parentheses. Anything else is unknown: sizeof, typed
// constants, strings, sets, a directive or comment in the text.
//
// Names are looked up in unit `unit`'s implementation, as at its end.
#ifndef TARNWICK_SYMBOLS_CONST_CONDITION_H_
#define TARNWICK_SYMBOLS_CONST_CONDITION_H_

#include <cstdint>
#include <string_view>

#include "pascal/expression.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

TCondition EvaluateConstCondition(TSymbolIndex& index, uint32_t unit,
                                  std::string_view text);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_CONST_CONDITION_H_
