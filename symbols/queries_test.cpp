// References and renames over tiny projects in memory: "{?}" marks the
// name asked about; "{!}" each other place expected.
#include "symbols/queries.h"

#include <gtest/gtest.h>

#include "symbols/rename_check.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

struct TFile {
  const char* name;
  const char* text;
};

std::string Text(const TSymbolPlace& p) {
  return p.path + ":" + std::to_string(p.line) + ":" + std::to_string(p.col);
}

std::string Text(const TMarkedPlace& p) {
  return p.path + ":" + std::to_string(p.line) + ":" + std::to_string(p.col);
}

// The project's units, read in the order of the files.
std::vector<uint32_t> LoadAll(TSymbolIndex& index,
                              const std::vector<TFile>& files) {
  std::vector<uint32_t> units;
  for (const TFile& f : files)
    units.push_back(index.LoadFile(TMemProject::Path(f.name)));
  return units;
}

TEST(QueriesTest, ReferencesAreThoseOfTheSameDeclaration) {
  struct {
    const char* label;
    std::vector<TFile> files;
  } cases[] = {
      {"a global used in two units, not a local of the same name",
       {{"p.pas",
         "program P; uses A;\n"
         "procedure Q; var Count: Integer; begin Count := 1; end;\n"
         "begin {!}Count := A.{!}Count + 1; end.\n"},
        {"a.pas",
         "unit A; interface var {?}Count: Integer;\n"
         "implementation\n"
         "initialization {!}Count := 0;\nend.\n"}}},
      {"a method: its body and its calls, not another class's",
       {{"a.pas",
         "unit A; interface\n"
         "type TFoo = class procedure {?}Run; end;\n"
         "  TBar = class procedure Run; end;\n"
         "implementation\n"
         "procedure TFoo.{!}Run; begin end;\n"
         "procedure TBar.Run; begin end;\n"
         "procedure Q(F: TFoo; B: TBar); begin F.{!}Run; B.Run; end;\n"
         "end.\n"}}},
      {"one overload, not the other",
       {{"p.pas",
         "program P;\n"
         "procedure {?}Put(A: Integer); overload; begin end;\n"
         "procedure Put(A, B: Integer); overload; begin end;\n"
         "begin {!}Put(1); Put(1, 2); end.\n"}}},
      {"a parameter, in the body and in the declaration",
       {{"a.pas",
         "unit A; interface procedure Go({?}N: Integer);\n"
         "implementation procedure Go({!}N: Integer); begin {!}N := 2; end;\n"
         "end.\n"}}},
  };
  for (const auto& c : cases) {
    TMemProject project;
    for (const TFile& f : c.files) project.Add(f.name, f.text);
    TSymbolIndex index(project.Sources(), project.Sink());
    const std::vector<uint32_t> units = LoadAll(index, c.files);
    const TMarkedPlace ask = project.Marked("{?}").at(0);
    const TDeclRef d = DeclarationAt(index, ask.path, ask.line, ask.col);
    ASSERT_TRUE(d.valid()) << c.label;
    std::vector<std::string> want;
    for (const TMarkedPlace& p : project.Marked("{!}")) want.push_back(Text(p));
    want.push_back(Text(ask));
    std::sort(want.begin(), want.end());
    std::vector<std::string> got;
    for (const TSymbolPlace& p : ReferencesOf(index, d, units))
      got.push_back(Text(p));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << c.label;
  }
}

TEST(QueriesTest, DeclarationPlacesAreTheOwnPlacesOnly) {
  struct {
    const char* label;
    const char* source;
  } cases[] = {
      {"a method and its body, not its calls",
       "program P; type TFoo = class procedure {?}Run; end;\n"
       "procedure TFoo.{!}Run; begin Run; end;\n"
       "var F: TFoo; begin F.Run; end.\n"},
      {"a variable: its one place",
       "program P; var {?}N: Integer; begin N := N + 1; end.\n"},
      {"a forward class and the full one",
       "program P; type {?}TFoo = class;\n"
       "  TBar = class F: TFoo; end;\n"
       "  {!}TFoo = class end;\n"
       "begin end.\n"},
  };
  for (const auto& c : cases) {
    TMemProject project;
    project.Add("p.pas", c.source);
    TSymbolIndex index(project.Sources(), project.Sink());
    const std::vector<uint32_t> units = {
        index.LoadFile(TMemProject::Path("p.pas"))};
    const TMarkedPlace ask = project.Marked("{?}").at(0);
    const TDeclRef d = DeclarationAt(index, ask.path, ask.line, ask.col);
    ASSERT_TRUE(d.valid()) << c.label;
    std::vector<std::string> want = {Text(ask)};
    for (const TMarkedPlace& p : project.Marked("{!}")) want.push_back(Text(p));
    std::vector<std::string> got;
    for (const TSymbolPlace& p : DeclarationPlacesOf(index, d, units))
      got.push_back(Text(p));
    EXPECT_EQ(got, want) << c.label;
  }
}

TEST(QueriesTest, UnresolvedNamesLikeADeclarationAreFound) {
  TMemProject project;
  project.Add("a.pas",
              "unit A; interface var {?}Count: Integer; implementation end.\n");
  // B's names past its own scopes cannot be told: Missing may declare them.
  project.Add("b.pas",
              "unit B; interface uses A, Missing; implementation\n"
              "procedure Q; var Other: Integer; begin {!}Count := Other; end;\n"
              "end.\n");
  project.Add("c.pas",
              "unit C; interface uses A; implementation\n"
              "procedure Q; begin Count := 1; end;\n"
              "end.\n");
  TSymbolIndex index(project.Sources(), project.Sink());
  const std::vector<uint32_t> units = {
      index.LoadFile(TMemProject::Path("a.pas")),
      index.LoadFile(TMemProject::Path("b.pas")),
      index.LoadFile(TMemProject::Path("c.pas"))};
  const TMarkedPlace ask = project.Marked("{?}").at(0);
  const TDeclRef d = DeclarationAt(index, ask.path, ask.line, ask.col);
  ASSERT_TRUE(d.valid());
  std::vector<std::string> want;
  for (const TMarkedPlace& p : project.Marked("{!}")) want.push_back(Text(p));
  std::vector<std::string> got;
  for (const TSymbolPlace& p : UnresolvedNamesLike(index, d, units))
    got.push_back(Text(p));
  EXPECT_EQ(got, want);
}

TEST(QueriesTest, RenameConflicts) {
  struct {
    const char* label;
    const char* source;
    const char* new_name;
    std::vector<std::string> want;  // "LINE:COL reason"
  } cases[] = {
      {"a new name nothing else uses",
       "program P; var {?}A: Integer; begin A := 1; end.\n",
       "Total",
       {}},
      {"only the letter case changes",
       "program P; var {?}A: Integer; begin a := 1; end.\n",
       "a",
       {}},
      {"not an identifier",
       "program P; var {?}A: Integer; begin end.\n",
       "1st",
       {"1:19 \"1st\" is not a valid identifier"}},
      {"a reserved word",
       "program P; var {?}A: Integer; begin end.\n",
       "begin",
       {"1:19 \"begin\" is a reserved word"}},
      {"a reserved word of the unit's mode",
       "program P; var {?}A: Integer; begin end.\n",
       "class",
       {"1:19 \"class\" is a reserved word"}},
      {"already declared beside it",
       "program P; var {?}A, B: Integer; begin end.\n",
       "B",
       {"1:22 \"B\" is already declared here"}},
      {"a reference of the renamed one would mean a local",
       "program P; var {?}G: Integer;\n"
       "procedure Q; var L: Integer; begin G := L; end;\n"
       "begin end.\n",
       "L",
       {"2:36 this reference would then mean the \"L\" declared at "
        "Z:\\p\\p.pas:2:18"}},
      {"another reference would mean the renamed one",
       "program P; var G: Integer;\n"
       "procedure Q; var {?}L: Integer; begin L := G; end;\n"
       "begin end.\n",
       "G",
       {"2:44 this reference to the declaration at Z:\\p\\p.pas:1:16 would "
        "then mean the renamed one"}},
  };
  for (const auto& c : cases) {
    TMemProject project;
    project.Add("p.pas", c.source);
    TSymbolIndex index(project.Sources(), project.Sink());
    const std::vector<uint32_t> units = LoadAll(index, {{"p.pas", ""}});
    const TMarkedPlace ask = project.Marked("{?}").at(0);
    const TDeclRef d = DeclarationAt(index, ask.path, ask.line, ask.col);
    ASSERT_TRUE(d.valid()) << c.label;
    std::vector<std::string> got;
    for (const TRenameConflict& conflict :
         CheckRename(index, d, c.new_name, units)) {
      got.push_back(std::to_string(conflict.place.line) + ":" +
                    std::to_string(conflict.place.col) + " " +
                    DescribeConflict(conflict, c.new_name));
    }
    EXPECT_EQ(got, c.want) << c.label;
    // The index is as it was.
    EXPECT_EQ(DeclarationAt(index, ask.path, ask.line, ask.col), d) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
