// Test helpers for the preprocessor: include files held in memory by
// name, and a run that collects the active tokens and the warnings.
#ifndef TARNWICK_PASCAL_TESTING_FAKE_INCLUDES_H_
#define TARNWICK_PASCAL_TESTING_FAKE_INCLUDES_H_

#include <map>
#include <string>
#include <string_view>

#include "pascal/preprocessor.h"

namespace tarnwick {

// Include files by name; a bare name tries ".inc" as the finder does. The
// search-path directives are recorded as "unit|file|value" lines.
class TFakeIncludes : public TIncludeSource {
 public:
  std::map<std::string, std::string> files;
  std::string paths;
  std::string FindInclude(const std::string&, std::string_view name) override {
    std::string n = UpperAscii(name);
    if (files.count(n)) return n;
    if (files.count(n + ".INC")) return n + ".INC";
    return "";
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    auto it = files.find(path);
    if (it == files.end() || it->second == "<unreadable>") return false;
    *contents = it->second;
    return true;
  }
  std::string HostPath(const std::string& path) override {
    return "/src/" + path;
  }
  void AddUnitPath(const std::string& unit_file,
                   std::string_view value) override {
    paths += "unit|" + unit_file + "|" + std::string(value) + "\n";
  }
  void AddIncludePath(const std::string& unit_file,
                      std::string_view value) override {
    paths += "include|" + unit_file + "|" + std::string(value) + "\n";
  }
};

struct TPreprocessed {
  std::string tokens;    // active tokens, blank-separated
  std::string warnings;  // "path:line: text" lines
};

inline TPreprocessed Preprocess(const std::string& source,
                                TFakeIncludes& includes, const TDefines& global,
                                const TDialect& dialect = {}) {
  TPreprocessed r;
  TPreprocessor pp("U.PAS", source, global, dialect, &includes,
                   [&](const std::string& p, int line, const std::string& t) {
                     r.warnings +=
                         p + ":" + std::to_string(line) + ": " + t + "\n";
                   });
  for (TToken t = pp.Next(); t.kind != TTokenKind::kEnd; t = pp.Next()) {
    if (!r.tokens.empty()) r.tokens += ' ';
    r.tokens += t.text;
  }
  return r;
}

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_TESTING_FAKE_INCLUDES_H_
