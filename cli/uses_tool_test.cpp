// `tarnwick uses --unused` through the real binary: each row a tiny
// project whose hints are what `fpc -vh` itself gives for it (fpc 3.2.2,
// run on each row's files), then the exit codes and usage errors.
#include <string>
#include <utility>
#include <vector>

#include "cli/testing/tool_fixture.h"

namespace tarnwick {
namespace {

class UsesToolTest : public TToolTest {};

using TFiles = std::vector<std::pair<std::string, std::string>>;

const char kUnitA[] =
    "unit A;\ninterface\nconst K = 1;\nimplementation\nend.\n";
const char kUnitB[] =
    "unit B;\ninterface\nconst L = 2;\nimplementation\nend.\n";
const char kRecordUnit[] =
    "unit R;\ninterface\ntype TR = record x: Integer; end;\n"
    "implementation\nend.\n";
const char kOperatorUnit[] =
    "unit O;\n{$mode objfpc}\ninterface\nuses R;\n"
    "operator + (const a, b: TR): TR;\nimplementation\n"
    "operator + (const a, b: TR): TR;\nbegin\n  Result.x := a.x + b.x;\n"
    "end;\nend.\n";
const char kClassUnit[] =
    "unit C;\n{$mode objfpc}\ninterface\ntype TC = class end;\n"
    "implementation\nend.\n";
const char kHelperUnit[] =
    "unit H;\n{$mode objfpc}\ninterface\nuses C;\n"
    "type TCH = class helper for TC\n  procedure Hello;\nend;\n"
    "implementation\nprocedure TCH.Hello;\nbegin\nend;\nend.\n";

TEST_F(UsesToolTest, GivesTheCompilersHints) {
  struct {
    const char* label;
    TFiles files;  // the project is p.pas
    // "file:line:col: unit" lines, as fpc -vh gives them.
    std::vector<std::string> hints;
  } cases[] = {
      {"a unit nothing is taken from",
       {{"a.pas", kUnitA}, {"p.pas", "program P;\nuses A;\nbegin\nend.\n"}},
       {"p.pas:2:6: hint: unit \"A\" not used in P"}},
      {"a constant through the unit's name",
       {{"a.pas", kUnitA},
        {"p.pas", "program P;\nuses A;\nbegin\n  WriteLn(A.K);\nend.\n"}},
       {}},
      {"a type only in a unit's interface declarations",
       {{"a.pas",
         "unit A;\ninterface\ntype TThing = (One, Two);\n"
         "implementation\nend.\n"},
        {"b.pas",
         "unit B;\ninterface\nuses A;\nvar V: TThing;\nimplementation\n"
         "end.\n"},
        {"p.pas", "program P;\nuses B;\nbegin\nend.\n"}},
       {"p.pas:2:6: hint: unit \"B\" not used in P"}},
      {"an operator its unit declares",
       {{"r.pas", kRecordUnit},
        {"o.pas", kOperatorUnit},
        {"p.pas",
         "program P;\n{$mode objfpc}\nuses R, O;\nvar a, b: TR;\nbegin\n"
         "  a := a + b;\nend.\n"}},
       {}},
      {"an operator's unit when no operator is written",
       {{"r.pas", kRecordUnit},
        {"o.pas", kOperatorUnit},
        {"p.pas",
         "program P;\n{$mode objfpc}\nuses R, O;\nvar a, b: TR;\nbegin\n"
         "  a.x := b.x;\nend.\n"}},
       {"p.pas:3:9: hint: unit \"O\" not used in P"}},
      {"a class helper's method",
       {{"c.pas", kClassUnit},
        {"h.pas", kHelperUnit},
        {"p.pas",
         "program P;\n{$mode objfpc}\nuses C, H;\nvar x: TC;\nbegin\n"
         "  x.Hello;\nend.\n"}},
       {}},
      {"a class helper nothing calls",
       {{"c.pas", kClassUnit},
        {"h.pas", kHelperUnit},
        {"p.pas",
         "program P;\n{$mode objfpc}\nuses C, H;\nvar x: TC;\nbegin\n"
         "  x := nil;\nend.\n"}},
       {"p.pas:3:9: hint: unit \"H\" not used in P"}},
      {"an inherited method",
       {{"b.pas",
         "unit B;\n{$mode objfpc}\ninterface\ntype TBase = class\n"
         "  procedure M;\nend;\nimplementation\nprocedure TBase.M;\nbegin\n"
         "end;\nend.\n"},
        {"a.pas",
         "unit A;\n{$mode objfpc}\ninterface\nuses B;\n"
         "type TChild = class(TBase) end;\nimplementation\nend.\n"},
        {"p.pas",
         "program P;\n{$mode objfpc}\nuses A, B;\nvar x: TChild;\nbegin\n"
         "  x.M;\nend.\n"}},
       {}},
      {"a field through with",
       {{"a.pas",
         "unit A;\ninterface\ntype TRec = record x: Integer; end;\n"
         "implementation\nend.\n"},
        {"b.pas",
         "unit B;\n{$mode objfpc}\ninterface\nuses A;\n"
         "function Get: TRec;\nimplementation\nfunction Get: TRec;\n"
         "begin\n  Result.x := 1;\nend;\nend.\n"},
        {"p.pas",
         "program P;\nuses A, B;\nbegin\n  with Get do\n    WriteLn(x);\n"
         "end.\n"}},
       {}},
      {"a unit with initialization code",
       {{"a.pas",
         "unit A;\ninterface\nvar K: Integer;\nimplementation\n"
         "initialization\n  K := 1;\nend.\n"},
        {"p.pas", "program P;\nuses A;\nbegin\nend.\n"}},
       {}},
      {"an implementation clause's entry",
       {{"a.pas", kUnitA},
        {"b.pas", "unit B;\ninterface\nimplementation\nuses A;\nend.\n"},
        {"p.pas", "program P;\nuses B;\nbegin\nend.\n"}},
       {"b.pas:4:6: hint: unit \"A\" not used in B",
        "p.pas:2:6: hint: unit \"B\" not used in P"}},
      // The compiler refuses the second entry (a duplicate identifier);
      // only the first is reported.
      {"the same unit in both clauses",
       {{"a.pas", kUnitA},
        {"b.pas",
         "unit B;\ninterface\nuses A;\nimplementation\nuses A;\nend.\n"},
        {"p.pas", "program P;\nuses B;\nbegin\nend.\n"}},
       {"b.pas:3:6: hint: unit \"A\" not used in B",
        "p.pas:2:6: hint: unit \"B\" not used in P"}},
      {"the hint off before the uses clause",
       {{"a.pas", kUnitA},
        {"p.pas", "program P;\n{$WARN 5023 OFF}\nuses A;\nbegin\nend.\n"}},
       {}},
      // Once a second unit it loaded is done, the compiler has forgotten
      // the program's own switch.
      {"the hint off before a clause of two units",
       {{"a.pas", kUnitA},
        {"b.pas", kUnitB},
        {"p.pas", "program P;\n{$WARN 5023 OFF}\nuses A, B;\nbegin\nend.\n"}},
       {"p.pas:3:6: hint: unit \"A\" not used in P",
        "p.pas:3:9: hint: unit \"B\" not used in P"}},
      {"the hint off just after the final end",
       {{"a.pas", kUnitA},
        {"p.pas", "program P;\nuses A;\nbegin\nend.\n{$WARN 5023 OFF}\n"}},
       {}},
      {"the hint off after a token past the end",
       {{"a.pas", kUnitA},
        {"p.pas", "program P;\nuses A;\nbegin\nend.\nfoo\n{$WARN 5023 OFF}\n"}},
       {"p.pas:2:6: hint: unit \"A\" not used in P"}},
      {"the hint off in a used unit stays in it",
       {{"a.pas", kUnitA},
        {"b.pas",
         "unit B;\ninterface\nuses A;\nimplementation\n{$WARN 5023 OFF}\n"
         "end.\n"},
        {"p.pas", "program P;\nuses B;\nbegin\nend.\n"}},
       {"p.pas:2:6: hint: unit \"B\" not used in P"}},
      {"the hint off in a unit before a clause of one unit",
       {{"a.pas", kUnitA},
        {"c.pas",
         "unit C;\n{$WARN 5023 OFF}\ninterface\nuses A;\nimplementation\n"
         "end.\n"},
        {"p.pas", "program P;\nuses C;\nbegin\nend.\n"}},
       {"p.pas:2:6: hint: unit \"C\" not used in P"}},
      {"the hint off in a unit before a clause of two units",
       {{"a.pas", kUnitA},
        {"b.pas", kUnitB},
        {"c.pas",
         "unit C;\n{$WARN 5023 OFF}\ninterface\nuses A, B;\n"
         "implementation\nend.\n"},
        {"p.pas", "program P;\nuses C;\nbegin\nend.\n"}},
       {"c.pas:4:6: hint: unit \"A\" not used in C",
        "c.pas:4:9: hint: unit \"B\" not used in C",
        "p.pas:2:6: hint: unit \"C\" not used in P"}},
      {"hints off in the unit that has the entry",
       {{"a.pas", kUnitA},
        {"b.pas",
         "unit B;\n{$HINTS OFF}\ninterface\nuses A;\nimplementation\nend.\n"},
        {"p.pas", "program P;\nuses B;\nbegin\nend.\n"}},
       {"p.pas:2:6: hint: unit \"B\" not used in P"}},
      {"hints off where a unit is loaded, on again after",
       {{"a.pas", kUnitA},
        {"b.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n"},
        {"p.pas",
         "program P;\n{$HINTS OFF}\nuses B;\n{$HINTS ON}\nbegin\nend.\n"}},
       {"p.pas:3:6: hint: unit \"B\" not used in P"}},
  };
  int row = 0;
  for (const auto& c : cases) {
    const std::string folder = "row" + std::to_string(row++) + "/";
    for (const auto& [name, text] : c.files) Write(folder + name, text);
    std::string expected;
    for (const std::string& hint : c.hints)
      expected += (root_ / folder).string() + hint + "\n";
    TRun run = Run("uses --unused --target fpc-linux-x86_64 '" +
                   (root_ / folder / "p.pas").string() + "'");
    EXPECT_EQ(run.code, c.hints.empty() ? 0 : 1) << c.label;
    EXPECT_EQ(run.out, expected) << c.label;
    EXPECT_EQ(run.err, "") << c.label;
  }
}

// Where the compiler's answer cannot be known, a unit that could be used
// is never reported: deleting its entry could break the build.
TEST_F(UsesToolTest, UnresolvedNamesKeepEveryUnitThatCouldHoldThem) {
  Write("p/a.pas",
        "unit A;\ninterface\ntype TR = record Bar: Integer; end;\n"
        "implementation\nend.\n");
  Write("p/b.pas", kUnitB);
  Write("p/p.pas",
        "program P;\nuses Missing, A, B;\nbegin\n  Thing.Bar := 1;\nend.\n");
  TRun run = Run("uses --unused --target fpc-linux-x86_64 '" +
                 (root_ / "p/p.pas").string() + "'");
  EXPECT_EQ(run.code, 1);
  // Missing cannot be read; A declares a Bar that Thing.Bar may be.
  EXPECT_EQ(run.out, (root_ / "p/p.pas").string() +
                         ":2:18: hint: unit \"B\" not used in P\n");
}

TEST_F(UsesToolTest, UsageErrors) {
  Write("p/p.pas", "program P;\nbegin\nend.\n");
  const std::string project = "'" + (root_ / "p/p.pas").string() + "'";
  struct {
    const char* label;
    std::string args;
    int code;
    std::string err;
  } cases[] = {
      {"no --unused", "uses " + project, 2,
       "tarnwick: uses needs --unused\nTry 'tarnwick --help'.\n"},
      {"no project", "uses --unused", 2,
       "tarnwick: uses needs a PROJECT\nTry 'tarnwick --help'.\n"},
      {"two projects", "uses --unused " + project + " " + project, 2,
       "tarnwick: more than one PROJECT\nTry 'tarnwick --help'.\n"},
      {"an empty project", "uses --unused ''", 2,
       "tarnwick: the PROJECT is empty\nTry 'tarnwick --help'.\n"},
      {"a project that cannot be read",
       "uses --unused --target fpc-linux-x86_64 '" +
           (root_ / "p/none.pas").string() + "'",
       3,
       "tarnwick: Cannot open file " + (root_ / "p/none.pas").string() + "\n"},
      {"nothing to hint", "uses --unused --target fpc-linux-x86_64 " + project,
       0, ""},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.label;
    EXPECT_EQ(run.out, "") << c.label;
    EXPECT_EQ(run.err, c.err) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
