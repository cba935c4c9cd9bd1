// Whether a unit runs code of its own when a program starts or ends, as
// the Free Pascal compiler decides it (pmodules.pas: a unit gets its
// uf_init and uf_finalize flags):
//   - an initialization or finalization section, or a main "begin", that
//     holds statements ("initialization end." is no code);
//   - a global variable, thread variable or typed constant, in the
//     interface or the implementation, of a managed type: AnsiString,
//     UnicodeString and WideString ("string" under {$H+}), Variant, a
//     dynamic array, an interface, a record, object or static array
//     holding one, a record with management operators. The compiler
//     initializes and finalizes those itself. Class variables do not
//     count.
// Where that cannot be known (the unit cannot be read whole, a type is
// unknown), the answer is yes: the caller must not tell a user that a
// unit with code of its own is not needed.
//
// Reads the unit whole through the index (quietly) if it was read in part.
#ifndef TARNWICK_SYMBOLS_INIT_CODE_H_
#define TARNWICK_SYMBOLS_INIT_CODE_H_

#include <cstdint>

#include "symbols/symbol_index.h"

namespace tarnwick {

bool HasInitCode(TSymbolIndex& index, uint32_t unit);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_INIT_CODE_H_
