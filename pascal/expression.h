// Evaluates the expression of an {$IF} or {$ELSEIF} directive as the
// compilers do, as far as it can be done without their symbol table:
// defined(X), and, or, xor, not, parentheses, integer and string
// comparisons, + - * div mod and shl/shr, the values of macros
// (FPC_FULLVERSION >= 30200), true and false.
//
// What needs the symbol table (declared(X), sizeof(T), a constant of the
// program) is unknown. `or` and `and` decide as the compilers' short
// circuit does: "defined(FPC) or declared(X)" is true and "false and
// declared(X)" false; only an unknown value that decides the result makes
// the result kUnknown, which the caller counts as false and reports.
//
// Two readings:
//  - fpc 3.2.2's own (EvaluateFpcCondition), quirks included: a quoted
//    string stands for the last string constant the scanner read in the
//    code before the directive, a macro's value is upper-cased before it is
//    used, only 0 and 1 are booleans, text after a complete expression is
//    ignored, and what fpc rejects is reported as its error.
//  - the plain one (EvaluateCondition) for the other targets: strings are
//    what they say, a macro's quoted value is a string, any integer but 0
//    is true, and unary minus and defined X without parentheses are taken.
#ifndef TARNWICK_PASCAL_EXPRESSION_H_
#define TARNWICK_PASCAL_EXPRESSION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "pascal/defines.h"
#include "pascal/dialect.h"

namespace tarnwick {

enum class TCondition { kFalse, kTrue, kUnknown };

TCondition EvaluateCondition(std::string_view expression,
                             const TDefines& defines);

// What fpc looks at besides the symbols.
struct TFpcConditionContext {
  const TDefines* defines = nullptr;
  // Its mode switches (which words are operators, macpas's undefined()
  // and option()) and letter switches.
  const TDialect* dialect = nullptr;
  // The value of the last string constant read in the code before the
  // directive ("" when none), or unknown (a skimmed stretch may have held
  // one, or it was one fpc keeps as wide text).
  std::string_view last_string;
  bool last_string_known = true;
};

struct TFpcCondition {
  TCondition value = TCondition::kUnknown;
  // fpc's first error message for the expression, "" when it has none;
  // `value` is then what fpc takes, nearly always false.
  std::string error;
  // Strings were compared, so the result follows fpc 3.2.2's rules for
  // them rather than what the text seems to say.
  bool compared_strings = false;
};

TFpcCondition EvaluateFpcCondition(std::string_view expression,
                                   const TFpcConditionContext& context);

// fpc's Val for integers: blanks, a sign, $ x 0x % & prefixes, digits and
// nothing else. False when the text is no such number or overflows.
bool FpcValInteger(std::string_view text, int64_t* value);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_EXPRESSION_H_
