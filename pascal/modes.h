// Free Pascal's compiler modes and mode switches, as fpc 3.2.2 sets them
// (-M<mode>, {$MODE}, {$MODESWITCH}): which switches each mode turns on,
// the symbols a mode defines (FPC_OBJFPC, FPC_DELPHI...), the letter
// switches it changes ({$H+} in mode delphi), and the words that are
// keywords under a set of mode switches.
//
// Plain functions over a TDialect and a TDefines the caller owns.
#ifndef TARNWICK_PASCAL_MODES_H_
#define TARNWICK_PASCAL_MODES_H_

#include <cstdint>
#include <string_view>

#include "pascal/defines.h"
#include "pascal/dialect.h"

namespace tarnwick {

// fpc's tmodeswitch, in its order; a set is a bit mask of 1 << value.
enum TModeSwitch : int {
  kMsFpc = 1,
  kMsObjFpc,
  kMsDelphi,
  kMsTp7,
  kMsMac,
  kMsIso,
  kMsExtPas,
  kMsClass,
  kMsObjPas,
  kMsResult,
  kMsStringPChar,
  kMsCVar,
  kMsNestedComment,
  kMsTpProcVar,
  kMsMacProcVar,
  kMsRepeatForward,
  kMsPointerToProcedure,
  kMsAutoDeref,
  kMsInitFinal,
  kMsDefaultAnsiString,
  kMsOut,
  kMsDefaultPara,
  kMsHintDirective,
  kMsDuplicateNames,
  kMsProperty,
  kMsDefaultInline,
  kMsExcept,
  kMsObjectiveC1,
  kMsObjectiveC2,
  kMsNestedProcVars,
  kMsNonLocalGoto,
  kMsAdvancedRecords,
  kMsIsoUnaryMinus,
  kMsSystemCodePage,
  kMsFinalFields,
  kMsDefaultUnicodeString,
  kMsTypeHelpers,
  kMsBlocks,
  kMsIsoIo,
  kMsIsoProgramParas,
  kMsIsoMod,
  kMsArrayOperators,
};

constexpr uint64_t Ms(TModeSwitch s) { return uint64_t{1} << s; }

inline bool HasModeSwitch(const TDialect& d, TModeSwitch s) {
  return (d.modeswitches & Ms(s)) != 0;
}

// Applies a mode as -M<mode> and {$MODE} do: its switches, comment nesting,
// $H and the other letter switches it sets, and its symbol (the previous
// mode's is undefined). Names as fpc spells them, any letter case: FPC,
// OBJFPC, DELPHI, DELPHIUNICODE, TP, MACPAS, ISO, EXTENDEDPASCAL, DEFAULT.
// False, changing nothing, for an unknown mode. `defines` may be null.
bool SetCompilerMode(std::string_view mode, TDialect* dialect,
                     TDefines* defines);

// Applies {$MODESWITCH name}, {$MODESWITCH name-} and the like: `name` as
// written (NESTEDCOMMENTS, ANSISTRINGS...), `on` the state. False for a
// name fpc 3.2.2 does not take here (an unknown one, or one the Linux
// targets lack: OBJECTIVEC1, OBJECTIVEC2 and CBLOCKS turned on).
bool SetModeSwitch(std::string_view name, bool on, TDialect* dialect,
                   TDefines* defines);

// True when `word` (any letter case) is a keyword under `modeswitches`, as
// fpc's scanner tells keywords from identifiers.
bool IsKeyword(std::string_view word, uint64_t modeswitches);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_MODES_H_
