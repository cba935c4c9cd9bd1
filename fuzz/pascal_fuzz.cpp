// Feeds arbitrary text to exact mode's lexer, preprocessor and uses-clause
// reader. The text is cut at "\n--\n" into a unit and include files named
// A, B, C...; an include of any other name is missing. Nothing may crash or
// hang, and the unit file's non-code ranges must be ordered and in bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pascal/expression.h"
#include "pascal/preprocessor.h"
#include "pascal/uses_clauses.h"

namespace {

class TSlices : public tarnwick::TIncludeSource {
 public:
  std::vector<std::string> files;
  std::string FindInclude(const std::string&, std::string_view name) override {
    if (name.size() != 1) return "";
    size_t index = static_cast<size_t>((name[0] | 0x20) - 'a');
    return index + 1 < files.size() ? std::string(1, name[0] | 0x20) : "";
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    size_t index = static_cast<size_t>(path[0] - 'a') + 1;
    if (index >= files.size()) return false;
    *contents = files[index];
    return true;
  }
  std::string HostPath(const std::string& path) override { return path; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TSlices slices;
  for (;;) {
    size_t cut = text.find("\n--\n");
    slices.files.emplace_back(text.substr(0, cut));
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 4);
  }
  tarnwick::TDefines global;
  global.Define("FPC");
  global.Define("FPC_FULLVERSION", "30202");
  for (bool nested : {false, true}) {
    tarnwick::TDialect dialect;
    dialect.free_pascal = nested;
    dialect.nested_comments = nested;
    int warnings = 0;
    tarnwick::TPreprocessor pp(
        "unit", slices.files[0], global, dialect, &slices,
        [&](const std::string&, int line, const std::string&) {
          if (line < 1) __builtin_trap();
          ++warnings;
        });
    tarnwick::ReadUsesClauses(pp);
    while (pp.Next().kind != tarnwick::TTokenKind::kEnd) {
    }
    size_t last_end = 0;
    for (auto [begin, end] : pp.NonCodeRanges()) {
      if (begin >= end || begin < last_end || end > slices.files[0].size())
        __builtin_trap();
      last_end = end;
    }
  }
  tarnwick::EvaluateCondition(slices.files[0], global);
  return 0;
}
