#include "project/fpc_macros.h"

#include <algorithm>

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

}  // namespace

void ReplaceIgnoringCase(std::string_view pattern, std::string_view value,
                         std::string* text) {
  if (pattern.empty()) return;
  size_t last = std::string::npos;
  for (int round = 0; round < kMaxReplacements; ++round) {
    size_t at = FindIgnoringCase(*text, pattern);
    if (at == std::string::npos || at == last) return;
    if (text->size() - pattern.size() + value.size() > kMaxTextSize) return;
    text->replace(at, pattern.size(), value);
    last = at;
  }
}

void ReplaceFpcMacros(const TCompilerInfo& compiler, const TEnvironment& env,
                      std::string* text) {
  if (text->find('$') == std::string::npos) return;
  ReplaceIgnoringCase("$FPCVERSION", compiler.version, text);
  ReplaceIgnoringCase("$FPCFULLVERSION", compiler.full_version, text);
  ReplaceIgnoringCase("$FPCDATE", compiler.date, text);
  ReplaceIgnoringCase("$FPCCPU", compiler.cpu, text);
  ReplaceIgnoringCase("$FPCOS", compiler.os, text);
  ReplaceIgnoringCase("$FPCTARGET", compiler.Target(), text);
  ReplaceIgnoringCase("$FPCSUBARCH", compiler.subarch, text);
  ReplaceIgnoringCase("$FPCABI", compiler.abi, text);
  ReplaceIgnoringCase("$FPCMEMORYMODEL", "flat", text);
  if (!env) return;
  // $NAME$: each round starts again at the first "$" of the text.
  size_t dollar = text->find('$');
  for (int round = 0; dollar != std::string::npos && round < kMaxReplacements;
       ++round) {
    size_t close = text->find('$', dollar + 1);
    if (close == std::string::npos) return;
    const std::string name = text->substr(dollar + 1, close - dollar - 1);
    std::optional<std::string> value;
    if (!name.empty()) value = env(name);
    if (!value) return;
    ReplaceIgnoringCase("$" + name + "$", *value, text);
    dollar = text->find('$');
  }
}

}  // namespace tarnwick
