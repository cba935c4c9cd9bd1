// The words Free Pascal's scanner reserves in some mode (its tokens.pas),
// each with a number, and the modes that reserve it. The lexer finds a
// word's number once, where it reads the identifier, and keeps it in the
// token: whether the word is reserved is then one mask test under the mode
// switches of the moment, however often it is asked.
//
// Constant tables; nothing is owned or allocated.
#ifndef TARNWICK_PASCAL_KEYWORDS_H_
#define TARNWICK_PASCAL_KEYWORDS_H_

#include <cstdint>
#include <string_view>

namespace tarnwick {

// In alphabetical order; kKwNone is no such word.
enum TKeyword : uint8_t {
  kKwNone,
  kKwAnd,
  kKwArray,
  kKwAs,
  kKwAsm,
  kKwBegin,
  kKwBitpacked,
  kKwCase,
  kKwClass,
  kKwConst,
  kKwConstructor,
  kKwCppclass,
  kKwDestructor,
  kKwDispinterface,
  kKwDiv,
  kKwDo,
  kKwDownto,
  kKwElse,
  kKwEnd,
  kKwExcept,
  kKwExports,
  kKwFile,
  kKwFinalization,
  kKwFinally,
  kKwFor,
  kKwFunction,
  kKwGoto,
  kKwIf,
  kKwImplementation,
  kKwIn,
  kKwInherited,
  kKwInitialization,
  kKwInterface,
  kKwIs,
  kKwLabel,
  kKwLibrary,
  kKwMod,
  kKwNil,
  kKwNot,
  kKwObjccategory,
  kKwObjcclass,
  kKwObjcprotocol,
  kKwObject,
  kKwOf,
  kKwOperator,
  kKwOr,
  kKwOtherwise,
  kKwPacked,
  kKwProcedure,
  kKwProgram,
  kKwProperty,
  kKwRaise,
  kKwRecord,
  kKwRepeat,
  kKwResourcestring,
  kKwReturn,
  kKwSet,
  kKwShl,
  kKwShr,
  kKwString,
  kKwThen,
  kKwThreadvar,
  kKwTo,
  kKwTry,
  kKwType,
  kKwUnit,
  kKwUniv,
  kKwUntil,
  kKwUses,
  kKwVar,
  kKwWhile,
  kKwWith,
  kKwXor,
};

// The keyword `word` spells, in any letter case (ASCII letters only), or
// kKwNone.
TKeyword KeywordOf(std::string_view word);

// The modes (a set of 1 << TModeSwitch) that reserve each keyword; 0 for
// kKwNone.
struct TKeywordModes {
  uint64_t of[kKwXor + 1] = {};
};
extern const TKeywordModes kKeywordModes;

// Whether `k` is a reserved word under `modeswitches`.
inline bool KeywordOn(TKeyword k, uint64_t modeswitches) {
  return (kKeywordModes.of[k] & modeswitches) != 0;
}

// The keyword's spelling in upper case; "" for kKwNone.
std::string_view KeywordText(TKeyword k);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_KEYWORDS_H_
