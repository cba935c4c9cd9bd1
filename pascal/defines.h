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
// A frozen set's symbols are shared by its copies, which keep only their
// own changes: a unit then starts without copying the target's hundreds
// of symbols.
#ifndef TARNWICK_PASCAL_DEFINES_H_
#define TARNWICK_PASCAL_DEFINES_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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
  std::map<std::string, std::string> All() const;
  // The same as views into this set, valid until it next changes: one
  // allocation where All() makes a node and copies per name.
  std::vector<std::pair<std::string_view, std::string_view>> Sorted() const;

  // Moves the symbols into a table that copies made from now on share.
  // Changes nothing that the calls above tell.
  void Freeze();

 private:
  // Hashes a name by a view of it, so that a lookup (upper-cased into a
  // buffer on the stack) needs no allocation.
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  template <typename TValue>
  using TNameMap =
      std::unordered_map<std::string, TValue, THash, std::equal_to<>>;
  using TNameSet = std::unordered_set<std::string, THash, std::equal_to<>>;
  // Upper-case names.
  struct TTable {
    TNameMap<std::string> symbols;
    TNameSet empty_bodies;  // macros whose body is ""
  };
  // The entry of the upper-cased `key`, or nullptr; `*empty_body` tells
  // whether its value is a macro's empty body.
  const std::string* Find(std::string_view key, bool* empty_body) const;
  // The same for `name` in any letter case.
  const std::string* FindName(std::string_view name, bool* empty_body) const;

  std::shared_ptr<const TTable> shared_;  // frozen; null when none
  TTable own_;                            // this value's changes over it
  TNameSet removed_;                      // shared names undefined here
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_DEFINES_H_
