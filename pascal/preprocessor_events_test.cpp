// What the preprocessor tells its include source besides reading: each
// include directive of active code and each skipped stretch of a file.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pascal/preprocessor.h"

namespace tarnwick {
namespace {

// Include files by name (a bare name tries ".INC"), recording the events
// as text: "U.PAS:1 i -> I.INC" and "skipped I.INC:[text]".
class TRecordingIncludes : public TIncludeSource {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> events;

  std::string FindInclude(const std::string&, std::string_view name) override {
    std::string n = UpperAscii(name);
    if (files.count(n)) return n;
    if (files.count(n + ".INC")) return n + ".INC";
    return "";
  }
  bool ReadFile(const std::string& path, std::string* contents) override {
    *contents = files.at(path);
    return true;
  }
  std::string HostPath(const std::string& path) override { return path; }
  void Included(const TIncludeDirective& d) override {
    const std::string& text = files.at(d.includer);
    events.push_back(d.includer + ":" + std::to_string(d.line) + " " +
                     text.substr(d.name_begin, d.name_end - d.name_begin) +
                     " (" + d.name + ") -> " + d.found);
  }
  void Skipped(const std::string& path, size_t begin, size_t end) override {
    events.push_back("skipped " + path + ":[" +
                     files.at(path).substr(begin, end - begin) + "]");
  }
};

TEST(PreprocessorEvents, TellsIncludesAndSkippedCode) {
  struct Case {
    const char* label;
    std::string unit;
    std::map<std::string, std::string> includes;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a skipped branch",
       "a {$IFDEF NO}dead{$ENDIF} b",
       {},
       {"skipped U.PAS:[dead]"}},
      {"the other branch of an else",
       "{$IFDEF NO}x{$ELSE}y{$ENDIF}",
       {},
       {"skipped U.PAS:[x]"}},
      {"nested branches are one stretch",
       "{$IFDEF NO}a{$IFDEF X}b{$ENDIF}c{$ENDIF}d",
       {},
       {"skipped U.PAS:[a{$IFDEF X}b{$ENDIF}c]"}},
      {"to the end without an ENDIF",
       "a {$IFDEF NO} rest",
       {},
       {"skipped U.PAS:[ rest]"}},
      {"an include", "x {$I i} y", {{"I.INC", ""}}, {"U.PAS:1 i (i) -> I.INC"}},
      {"a quoted include that is missing",
       "\n{$INCLUDE 'no file.inc'}",
       {},
       {"U.PAS:2 no file.inc (no file.inc) -> "}},
      {"an include in an include",
       "{$I i}",
       {{"I.INC", "{$I j}"}, {"J.INC", ""}},
       {"U.PAS:1 i (i) -> I.INC", "I.INC:1 j (j) -> J.INC"}},
      {"code skipped in an include",
       "{$I i}",
       {{"I.INC", "{$IFDEF NO}gone{$ENDIF}"}},
       {"U.PAS:1 i (i) -> I.INC", "skipped I.INC:[gone]"}},
      {"an include in skipped code is not followed",
       "{$IFDEF NO}{$I i}{$ENDIF}",
       {{"I.INC", ""}},
       {"skipped U.PAS:[{$I i}]"}},
      {"skipping that starts in an include and ends in its includer",
       "{$I i} y {$ENDIF} z",
       {{"I.INC", "{$IFDEF NO}x"}},
       {"U.PAS:1 i (i) -> I.INC", "skipped I.INC:[x]", "skipped U.PAS:[ y ]"}},
  };
  for (const Case& c : cases) {
    TRecordingIncludes includes;
    includes.files = c.includes;
    includes.files["U.PAS"] = c.unit;
    TDefines none;
    TPreprocessor pp("U.PAS", c.unit, none, TDialect{}, &includes, nullptr);
    while (pp.Next().kind != TTokenKind::kEnd) {
    }
    EXPECT_EQ(includes.events, c.want) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
