// The letter switches ({$R+}, {$H-}) as the compilers keep them for
// {$IFOPT}: which letters a directive may set, the long names that stand
// for a letter ({$RANGECHECKS ON} is {$R+}), and whether {$IFOPT X+}
// holds. For fpc, as its switch table has it: {$IFOPT A+} never holds,
// and D, E, P and X are module switches, set only in a unit's global part.
#ifndef TARNWICK_PASCAL_SWITCHES_H_
#define TARNWICK_PASCAL_SWITCHES_H_

#include <string_view>

#include "pascal/dialect.h"

namespace tarnwick {

// The letter a long switch directive stands for ("RANGECHECKS" is 'R'),
// or 0. `name` in upper case; `mac` for mode macpas, which adds "OV".
char SwitchLetter(std::string_view name, bool mac);

enum class TSwitchKind {
  kLocal,    // follows the directive wherever it is
  kModule,   // fpc: only before the unit's global part ends
  kIgnored,  // accepted without an effect {$IFOPT} could see
};
TSwitchKind KindOfSwitch(char letter, const TDialect& dialect);

// Whether {$IFOPT <letter><state>} holds, state '+' or '-'.
bool SwitchHolds(char letter, char state, const TDialect& dialect);

// Reads a switch state as fpc's readstate does, from the text after a
// long switch name: "+", "-", " ON" or " OFF". 0 when it is none of them.
char ReadSwitchState(std::string_view after_name);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_SWITCHES_H_
