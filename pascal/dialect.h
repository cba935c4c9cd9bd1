// How a target's compiler reads sources before any directive, and the
// unit-wide reading state the directives change: a plain value that a
// project sets up once (its mode, -Sm) and each unit's preprocessor copies.
#ifndef TARNWICK_PASCAL_DIALECT_H_
#define TARNWICK_PASCAL_DIALECT_H_

#include <cstdint>
#include <map>
#include <string>

namespace tarnwick {

struct TDialect {
  bool nested_comments = false;   // Free Pascal's default mode nests "{ }"
  bool free_pascal = false;       // fpc's directives and rules apply
  std::map<char, bool> switches;  // state of {$X+} switches, for {$IFOPT}
  // fpc's mode in upper case (FPC, OBJFPC, DELPHI...), "" for Delphi.
  std::string mode;
  // The mode switches in force: TModeSwitch bits (pascal/modes.h). Also
  // set for Delphi, whose keywords they name.
  uint64_t modeswitches = 0;
  bool macros = false;  // {$MACRO ON} or -Sm: macros are expanded in code
  // fpc's messages by number as {$WARN NNNN ON|OFF|ERROR} set them (true:
  // shown), and {$HINTS ON|OFF}: local, like the switches. The tools that
  // work out one of fpc's messages from the sources stay as quiet.
  std::map<int, bool> messages;
  bool hints = true;
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_DIALECT_H_
