// The order in which the Free Pascal compiler compiles a walk's units when
// it builds each one from its source (a first build, or fpc -B): from the
// main file, depth first, a unit compiling each unit of its interface uses
// and then of its implementation uses, in clause order, before its own
// body; a unit already being compiled (it reached this one through its
// implementation uses) is used as far as it has got. Units found only
// compiled are loaded as they are.
//
// The order matters where a unit's state at another's end is asked: the
// compiler's hint "unit not used" spares a unit with initialization code
// only once that unit is finished (fmodule.pas, allunitsused).
#ifndef TARNWICK_ENGINE_COMPILE_ORDER_H_
#define TARNWICK_ENGINE_COMPILE_ORDER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "engine/unit_walk.h"

namespace tarnwick {

// A step of the compiler's work, for whoever follows its state through
// it (its message switches do, see symbols/hint_switches.h).
struct TCompileEvent {
  enum TKind {
    kStart,    // `unit` starts compiling, loaded by `parent`
    kFinish,   // `unit` is finished
    kAbandon,  // a first compiling of `unit`, started afresh meanwhile,
               // gives up where it was (it finds the unit done)
  };
  TKind kind = kStart;
  size_t unit = 0;
  // kStart: the unit whose uses clause loads it (npos for a root), and
  // whether that clause is its implementation's.
  size_t parent = static_cast<size_t>(-1);
  bool from_implementation = false;
};

struct TCompileOrder {
  // Indexes into walk.units, in the order their compiling finishes.
  std::vector<size_t> finished;
  std::vector<TCompileEvent> events;
  // For each unit of the walk: the names (upper case) of the units its
  // uses clauses name that are still being compiled when it finishes.
  std::vector<std::vector<std::string>> unfinished;
};

// Iterative, so a chain of any length is fine.
TCompileOrder FpcCompileOrder(const TWalkResult& walk);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_COMPILE_ORDER_H_
