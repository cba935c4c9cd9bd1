#include "project/fpc_macros.h"

#include <algorithm>
#include <utility>

namespace tarnwick {

namespace {

// fpc scans again after each replacement, so a value holding what it
// replaces makes it loop; these bound the work instead.
constexpr int kMaxReplacements = 256;
constexpr size_t kMaxTextSize = 64 * 1024;

char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

size_t FindIgnoringCase(std::string_view text, std::string_view pattern) {
  auto it =
      std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                  [](char a, char b) { return Upper(a) == Upper(b); });
  return it == text.end() ? std::string_view::npos
                          : static_cast<size_t>(it - text.begin());
}

// fpc's Replace, spending one of `*budget` per replacement: the budget is
// shared by all the replacements of one text, so that the work stays
// bounded however the values name each other.
// False when a bound stopped it.
bool Replace(std::string_view pattern, std::string_view value,
             std::string* text, int* budget) {
  if (pattern.empty()) return true;
  size_t last = std::string::npos;
  while (true) {
    size_t at = FindIgnoringCase(*text, pattern);
    if (at == std::string::npos || at == last) return true;
    if (*budget <= 0 ||
        text->size() - pattern.size() + value.size() > kMaxTextSize) {
      return false;
    }
    text->replace(at, pattern.size(), value);
    last = at;
    --*budget;
  }
}

}  // namespace

void ReplaceIgnoringCase(std::string_view pattern, std::string_view value,
                         std::string* text) {
  int budget = kMaxReplacements;
  Replace(pattern, value, text, &budget);
}

bool ReplaceFpcMacros(const TCompilerInfo& compiler,
                      const TProcessEnvironment* env, std::string* text) {
  if (text->find('$') == std::string::npos) return true;
  int budget = kMaxReplacements;
  const std::pair<const char*, std::string> fixed[] = {
      {"$FPCVERSION", compiler.version},
      {"$FPCFULLVERSION", compiler.full_version},
      {"$FPCDATE", compiler.date},
      {"$FPCCPU", compiler.cpu},
      {"$FPCOS", compiler.os},
      {"$FPCTARGET", compiler.Target()},
      {"$FPCSUBARCH", compiler.subarch},
      {"$FPCABI", compiler.abi},
      {"$FPCMEMORYMODEL", "flat"},
  };
  for (const auto& [pattern, value] : fixed) {
    if (!Replace(pattern, value, text, &budget)) return false;
  }
  if (!env) return true;
  // $NAME$: each round starts again at the first "$" of the text.
  size_t dollar = text->find('$');
  while (dollar != std::string::npos) {
    size_t close = text->find('$', dollar + 1);
    if (close == std::string::npos) return true;
    const std::string name = text->substr(dollar + 1, close - dollar - 1);
    std::string value;
    if (name.empty() || !env->Get(name, &value)) return true;
    if (budget-- <= 0 || !Replace("$" + name + "$", value, text, &budget))
      return false;
    dollar = text->find('$');
  }
  return true;
}

}  // namespace tarnwick
