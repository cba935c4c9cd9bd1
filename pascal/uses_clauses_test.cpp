#include "pascal/uses_clauses.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class TNoIncludes : public TIncludeSource {
 public:
  std::string FindInclude(const std::string&, std::string_view) override {
    return "";
  }
  bool ReadFile(const std::string&, std::string*) override { return false; }
  std::string HostPath(const std::string& path) override { return path; }
};

std::string Names(const std::vector<TUsesEntry>& entries) {
  std::string out;
  for (const TUsesEntry& e : entries) {
    if (!out.empty()) out += ' ';
    out += e.name;
    if (!e.in_path.empty()) out += "=" + e.in_path;
  }
  return out;
}

TEST(UsesClausesTest, ReadsTheClausesOfEachKindOfFile) {
  struct {
    const char* label;
    const char* source;
    const char* interface_uses;
    const char* implementation_uses;
  } cases[] = {
      {"program", "program P(input, output); uses A, B; begin end.", "A B", ""},
      {"main file without a heading", "uses A; begin end.", "A", ""},
      {"unit sections",
       "unit U; interface uses A; type I = interface end; implementation "
       "uses B, C; end.",
       "A", "B C"},
      {"unit with hints and no interface uses",
       "unit U platform; interface const X = 1; implementation uses B; end.",
       "", "B"},
      {"in paths and dotted names",
       "program P; uses System.SysUtils, X in '..\\x''s\\X.pas', Y in 'y.pas' "
       "{comment}; begin end.",
       "SYSTEM.SYSUTILS X=..\\x's\\X.pas Y=y.pas", ""},
      {"the word uses in comments and strings",
       "program P; { uses Z; } // uses W\n uses A; const s = 'uses V;'; end.",
       "A", ""},
      {"names upper-cased, 8-bit bytes kept", "program P; uses ab\xe9; end.",
       "AB\xe9", ""},
      {"library", "library L; uses A; exports F; end.", "A", ""},
      {"package contains",
       "package K; requires rtl, vcl; contains A, B in "
       "'b.pas'; end.",
       "A B=b.pas", ""},
      {"clause never closed", "program P; uses A, B", "A B", ""},
      {"junk in a clause is stepped over", "program P; uses A 1 2, , B; end.",
       "A B", ""},
      {"implementation found past a comment that names it",
       "unit U; interface { implementation uses X; } implementation uses B; "
       "end.",
       "", "B"},
  };
  TNoIncludes includes;
  TDefines none;
  for (const auto& c : cases) {
    TPreprocessor pp("U.PAS", c.source, none, TDialect{}, &includes, nullptr);
    TUsesClauses clauses = ReadUsesClauses(pp);
    EXPECT_EQ(Names(clauses.interface_uses), c.interface_uses) << c.label;
    EXPECT_EQ(Names(clauses.implementation_uses), c.implementation_uses)
        << c.label;
  }
}

// The compilers look a unit's file up by the name as written.
TEST(UsesClausesTest, KeepsEachNameAsWritten) {
  TNoIncludes includes;
  TPreprocessor pp("U.PAS",
                   "program P; uses MyUnit, System . SysUtils {x}, "
                   "lower in 'l.pas'; begin end.",
                   TDefines(), TDialect{}, &includes, nullptr);
  std::vector<std::string> written;
  for (const TUsesEntry& e : ReadUsesClauses(pp).interface_uses)
    written.push_back(e.written);
  EXPECT_EQ(written,
            (std::vector<std::string>{"MyUnit", "System.SysUtils", "lower"}));
}

}  // namespace
}  // namespace tarnwick
