// Built-in copies of what Free Pascal 3.2.2 predefines for a target, for
// when no fpc can be asked: the symbols, and the values of $FPCOS,
// $FPCCPU and the like. Exact for x86_64 on Linux, Windows (win64), the
// BSDs, Darwin, Android, Haiku, Solaris and embedded, as fpc 3.2.2 itself
// reported them; for other processors and systems the set is put together
// from fpc's sources and is only close.
#ifndef TARNWICK_PASCAL_BUILTIN_TARGETS_H_
#define TARNWICK_PASCAL_BUILTIN_TARGETS_H_

#include <string_view>

#include "pascal/targets.h"

namespace tarnwick {

// Fills `target`'s symbols and fpc values for the system `os` and the
// processor `cpu` (fpc's names, "" for linux and x86_64). True when the
// set is an exact copy, false when it is only close.
bool BuiltinFpcTarget(std::string_view os, std::string_view cpu,
                      TTarget* target);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_BUILTIN_TARGETS_H_
