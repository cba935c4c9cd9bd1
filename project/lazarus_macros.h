// The macros in Lazarus option values, expanded as lazbuild expands them:
// $(Name) is a value ($(TargetOS), $(LazarusDir), a package's build
// macro), $Name(Param) a function ($Env(HOME), $Path(...), $MakeDir(...)),
// and $$ a dollar sign. A value may hold macros itself; it is expanded in
// turn. Names ignore letter case.
//
// A macro nobody defines, or one whose value comes back to itself, is a
// warning naming it with the place of the value, and expands to "". So is
// an expansion that grows beyond kMaxLength (macros that double each other
// up); the rest of the text is then dropped.
//
// A TLazMacros holds its own values and may fall back on a parent's (a
// package's values over the global ones); the parent and the environment
// must outlive it.
#ifndef TARNWICK_PROJECT_LAZARUS_MACROS_H_
#define TARNWICK_PROJECT_LAZARUS_MACROS_H_

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/warning_sink.h"

namespace tarnwick {

// Where an option value stands, for warnings: a host path and a line.
struct TLazPlace {
  std::string file;
  int line = 0;
};

// Answers $Env(NAME): false when the variable is not set.
using TEnvLookup = std::function<bool(std::string_view name, std::string*)>;

class TLazMacros {
 public:
  static constexpr size_t kMaxLength = 1u << 20;

  explicit TLazMacros(const TLazMacros* parent = nullptr,
                      TEnvLookup env = nullptr)
      : parent_(parent), env_(std::move(env)) {}

  void Set(std::string_view name, std::string value);
  // Values worked out only when wanted (asking the compiler for its
  // version): asked with the upper-cased name after the set ones.
  void SetLazy(std::function<bool(std::string_view, std::string*)> lazy) {
    lazy_ = std::move(lazy);
  }
  // True when `name` has a value here or in a parent.
  bool Get(std::string_view name, std::string* value) const;

  std::string Expand(std::string_view text, const TLazPlace& where,
                     const TWarningSink& warn) const;

 private:
  struct TRun;
  void ExpandInto(std::string_view text, TRun& run, std::string* out) const;
  std::string Function(std::string_view name, const std::string& param,
                       TRun& run) const;

  const TLazMacros* parent_;
  TEnvLookup env_;
  std::function<bool(std::string_view, std::string*)> lazy_;
  std::map<std::string, std::string> values_;  // by upper-cased name
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_MACROS_H_
