// The small language of a Lazarus package's or project's <Conditionals>,
// run as Lazarus runs it: statements (if/then/else, begin/end,
// assignments with := and +=, Undefine(X)), expressions with not, and,
// or, xor, +, the comparisons, parentheses, decimal, $hex, &octal and
// %binary numbers, 'strings' and #character codes, and the functions
// defined(), undefined(), string(), integer(), int64(), GetIDEValue() and
// GetEnv().
//
// A value is nothing, a string or a number: nothing is never equal to
// anything, and adding to it gives the other value; a number and a string
// add as strings; a value is false only when it is 0 or '0'.
//
// The variables are the owner's build macro values going in, and coming
// out they hold what the script set: build macros (LCLWidgetType) and the
// options it adds (UnitPath, IncPath, CustomOptions, UsageUnitPath...).
// Recursion is bounded, so that no script can exhaust the stack.
#ifndef TARNWICK_PROJECT_LAZARUS_SCRIPT_H_
#define TARNWICK_PROJECT_LAZARUS_SCRIPT_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tarnwick {

struct TLazScriptValue {
  enum class TKind { kNone, kString, kNumber };
  TKind kind = TKind::kNone;
  std::string text;
  int64_t number = 0;

  static TLazScriptValue String(std::string s) {
    return {TKind::kString, std::move(s), 0};
  }
  static TLazScriptValue Number(int64_t n) { return {TKind::kNumber, "", n}; }
  // A number in decimal; nothing as "".
  std::string AsString() const;
};

// By upper-cased name.
using TLazScriptVars = std::map<std::string, TLazScriptValue>;

// What GetIDEValue(NAME) and GetEnv(NAME) answer; nothing when they
// return false.
struct TLazScriptHost {
  std::function<bool(std::string_view, std::string*)> ide_value;
  std::function<bool(std::string_view, std::string*)> env;
};

// Runs `script` on `vars`. False at the first error, with `*error` saying
// what and `*line` its 1-based line in the script; what was assigned
// before it stays, as in Lazarus.
bool RunLazScript(std::string_view script, TLazScriptVars* vars,
                  const TLazScriptHost& host, std::string* error, int* line);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_SCRIPT_H_
