// The MSBuild expressions a Delphi project (.dproj) holds: $(NAME) in a
// property's value, and the conditions of property groups and properties
// ('$(Config)'=='Release', '$(Base)'!='', Exists('...'), and, or, !,
// parentheses), evaluated as MSBuild evaluates them: strings compared
// ignoring letter case, numbers as numbers, "true"/"false" as booleans.
//
// Property functions ($(X.Replace(...)), $([System.IO.Path]::...)), item
// lists @(...) and metadata %(...) cannot be evaluated here: each is
// reported and taken as "". Stateless functions; the scope says where
// values come from.
#ifndef TARNWICK_PROJECT_MSBUILD_CONDITION_H_
#define TARNWICK_PROJECT_MSBUILD_CONDITION_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

struct TMsBuildScope {
  // The value of $(NAME); nullopt when nothing defines it (it is then "").
  std::function<std::optional<std::string>(const std::string& name)> property;
  // Exists('PATH'), the path expanded.
  std::function<bool(const std::string& path)> exists;
  // What cannot be evaluated, in words.
  std::function<void(const std::string& text)> warn;
};

// `text` with each $(NAME) replaced by its value.
std::string ExpandMsBuild(std::string_view text, const TMsBuildScope& scope);

// The condition's value; an empty condition is true. False, with `*error`
// saying why, when the condition is not an MSBuild condition.
bool EvaluateMsBuildCondition(std::string_view condition,
                              const TMsBuildScope& scope, bool* value,
                              std::string* error);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_MSBUILD_CONDITION_H_
