// The conditional symbols in force while one unit is read: the names that
// count as defined, each with the value a {$DEFINE NAME:=VALUE} (or a
// --define NAME=VALUE) gave it, for {$IF} expressions.
//
// A name may carry a value without being a macro fpc expands: a name
// defined with an empty value has no value, unless DefineMacro gave it an
// empty body ({$DEFINE E:=} with macros on), which expands to nothing.
//
// A plain value: each unit starts from a copy of the global set (the
// target's symbols and the command line's), so its own defines end with it.
#ifndef TARNWICK_PASCAL_DEFINES_H_
#define TARNWICK_PASCAL_DEFINES_H_

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace tarnwick {

class TDefines {
 public:
  // Names are matched ignoring letter case.
  void Define(std::string_view name, std::string_view value = "");
  // A macro with a body, even an empty one.
  void DefineMacro(std::string_view name, std::string_view body);
  void Undefine(std::string_view name);
  bool IsDefined(std::string_view name) const;
  // The value, or nullptr when the name is not defined.
  const std::string* Value(std::string_view name) const;
  // The value when the name has one (a macro body, or a non-empty value),
  // else nullptr.
  const std::string* Body(std::string_view name) const;
  // Every name (upper case) with its value, in name order.
  const std::map<std::string, std::string>& All() const { return symbols_; }

 private:
  std::map<std::string, std::string> symbols_;
  std::set<std::string> empty_bodies_;  // macros whose body is ""
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_DEFINES_H_
