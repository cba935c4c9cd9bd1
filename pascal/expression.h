// Evaluates the expression of an {$IF} or {$ELSEIF} directive as the
// compilers do, as far as it can be done without their symbol table:
// defined(X), undefined(X), and, or, xor, not, parentheses, integer and
// string comparisons, + - * div mod and shl/shr on integers, the values of
// macros (FPC_FULLVERSION >= 30200), true and false.
//
// What needs the symbol table (declared(X), sizeof(T), a constant of the
// program, option(X)) or cannot be read gives kUnknown, which the caller
// counts as false and reports.
#ifndef TARNWICK_PASCAL_EXPRESSION_H_
#define TARNWICK_PASCAL_EXPRESSION_H_

#include <string_view>

#include "pascal/defines.h"

namespace tarnwick {

enum class TCondition { kFalse, kTrue, kUnknown };

TCondition EvaluateCondition(std::string_view expression,
                             const TDefines& defines);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_EXPRESSION_H_
