// Outlines of small units, and finding declarations by name over them.
#include "symbols/outline.h"

#include <gtest/gtest.h>

#include "symbols/symbol_search.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

const char* KindName(TOutlineKind kind) {
  switch (kind) {
    case TOutlineKind::kUnit:
      return "unit";
    case TOutlineKind::kClass:
      return "class";
    case TOutlineKind::kRecord:
      return "record";
    case TOutlineKind::kInterface:
      return "interface";
    case TOutlineKind::kEnum:
      return "enum";
    case TOutlineKind::kType:
      return "type";
    case TOutlineKind::kEnumMember:
      return "value";
    case TOutlineKind::kConst:
      return "const";
    case TOutlineKind::kVariable:
      return "var";
    case TOutlineKind::kField:
      return "field";
    case TOutlineKind::kProperty:
      return "property";
    case TOutlineKind::kMethod:
      return "method";
    case TOutlineKind::kConstructor:
      return "constructor";
    case TOutlineKind::kRoutine:
      return "routine";
  }
  return "?";
}

// One line per item: indentation by depth, kind, name, line:col.
void Render(const std::vector<TOutlineItem>& items, int depth,
            std::vector<std::string>* lines) {
  for (const TOutlineItem& item : items) {
    lines->push_back(std::string(2 * depth, ' ') + KindName(item.kind) + " " +
                     item.name + " " + std::to_string(item.place.line) + ":" +
                     std::to_string(item.place.col));
    Render(item.children, depth + 1, lines);
  }
}

TEST(Outline, NestsTypesMembersAndRoutines) {
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"a unit's sections, a class with members and its method bodies",
       "unit Shapes;\n"
       "interface\n"
       "type\n"
       "  TKind = (skRound, skSquare);\n"
       "  TShape = class;\n"
       "  TShape = class(TObject)\n"
       "  private\n"
       "    FSize: Integer;\n"
       "  public\n"
       "    constructor Create;\n"
       "    function Area: Integer;\n"
       "    property Size: Integer read FSize;\n"
       "  end;\n"
       "  TPoint = record X, Y: Integer; end;\n"
       "const Limit = 10;\n"
       "var Count: Integer;\n"
       "procedure Reset(All: Boolean);\n"
       "implementation\n"
       "constructor TShape.Create; begin end;\n"
       "function TShape.Area: Integer;\n"
       "  function Half(N: Integer): Integer; begin Result := N div 2; end;\n"
       "var Local: Integer;\n"
       "begin Result := Half(FSize); end;\n"
       "procedure Reset(All: Boolean); begin end;\n"
       "end.\n",
       {"unit Shapes 1:6", "  enum TKind 4:3", "    value skRound 4:12",
        "    value skSquare 4:21", "  class TShape 6:3", "    field FSize 8:5",
        "    constructor Create 10:17", "    method Area 11:14",
        "    property Size 12:14", "  record TPoint 14:3", "    field X 14:19",
        "    field Y 14:22", "  const Limit 15:7", "  var Count 16:5",
        "  routine Reset 17:11", "  constructor TShape.Create 19:20",
        "  method TShape.Area 20:17", "    routine Half 21:12",
        "  routine Reset 24:11"}},
      {"a program: one scope, a nested routine's own nested routine",
       "program Tool;\n"
       "type IRunner = interface procedure Run; end;\n"
       "procedure Outer;\n"
       "  procedure Inner;\n"
       "    procedure Deepest; begin end;\n"
       "  begin Deepest; end;\n"
       "begin Inner; end;\n"
       "resourcestring SHello = 'hi';\n"
       "begin Outer; end.\n",
       {"unit Tool 1:9", "  interface IRunner 2:6", "    method Run 2:36",
        "  routine Outer 3:11", "    routine Inner 4:13",
        "      routine Deepest 5:15", "  const SHello 8:16"}},
  };
  for (const Case& c : cases) {
    TMemProject project;
    project.Add("u.pas", c.text);
    TSymbolIndex index(project.Sources(), project.Sink());
    const uint32_t u = index.LoadFile(TMemProject::Path("u.pas"));
    ASSERT_NE(u, kNone) << c.label;
    const std::string text = c.text;
    std::vector<std::string> got;
    Render(Outline(index.unit(u), index.names(), 0,
                   [&](uint32_t) { return std::string_view(text); }),
           0, &got);
    EXPECT_EQ(got, c.want) << c.label;
  }
}

TEST(Outline, KeepsToOneFileAndSpellsInUpperCaseWithoutTheText) {
  TMemProject project;
  project.Add("u.pas",
              "unit U; interface\n"
              "{$I decls.inc}\n"
              "var Own: Integer;\n"
              "implementation end.\n");
  project.Add("decls.inc", "const FromInclude = 1;\n");
  TSymbolIndex index(project.Sources(), project.Sink());
  const uint32_t u = index.LoadFile(TMemProject::Path("u.pas"));
  ASSERT_NE(u, kNone);
  ASSERT_EQ(index.unit(u).files.size(), 2u);
  struct Case {
    const char* label;
    uint32_t file;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"the unit's file", 0, {"unit U 1:6", "  var OWN 3:5"}},
      {"the include", 1, {"const FROMINCLUDE 1:7"}},
      {"every file",
       kNone,
       {"unit U 1:6", "  const FROMINCLUDE 1:7", "  var OWN 3:5"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    Render(Outline(index.unit(u), index.names(), c.file, nullptr), 0, &got);
    EXPECT_EQ(got, c.want) << c.label;
  }
}

TEST(SymbolSearch, RanksMatchesBestFirst) {
  struct Case {
    const char* label;
    const char* name;
    const char* query;
    int want;
  };
  const Case cases[] = {
      {"the whole name", "TSHAPE", "TSHAPE", 0},
      {"a start", "TSHAPELIST", "TSHAPE", 1},
      {"a part", "MYTSHAPE", "SHAPE", 2},
      {"letters in order", "TLAZBUILDAPPLICATION", "TBAPP", 3},
      {"letters out of order", "TSHAPE", "EPT", -1},
      {"an empty query", "ANY", "", 3},
      {"a longer query", "TS", "TSHAPE", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchRank(c.name, c.query), c.want) << c.label;
}

TEST(SymbolSearch, FindsDeclarationsOfTheUnitsSpelledAsWritten) {
  TMemProject project;
  project.Add("shapes.pas",
              "unit Shapes; interface\n"
              "type TShape = class procedure Draw; end;\n"
              "  TShapeList = class end;\n"
              "implementation\n"
              "procedure TShape.Draw; begin end;\n"
              "end.\n");
  project.Add("draw.pas",
              "unit Draw; interface procedure DrawAll; implementation\n"
              "procedure DrawAll; begin end; end.\n");
  TSymbolIndex index(project.Sources(), project.Sink());
  const std::vector<uint32_t> units = {
      index.LoadFile(TMemProject::Path("shapes.pas")),
      index.LoadFile(TMemProject::Path("draw.pas"))};
  struct Case {
    const char* label;
    const char* query;
    size_t limit;
    std::vector<std::string> want;  // "NAME in CONTAINER at LINE:COL"
  };
  const Case cases[] = {
      {"a start before a part; a body is not a declaration",
       "draw",
       100,
       {"Draw in TShape at 2:31", "Draw in  at 1:6",
        "DrawAll in Draw at 1:32"}},
      {"fuzzy, shorter first", "tsl", 100, {"TShapeList in Shapes at 3:3"}},
      {"the best within the limit",
       "shape",
       2,
       {"Shapes in  at 1:6", "TShape in Shapes at 2:6"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const TSymbolHit& hit : SearchSymbols(index, units, c.query, c.limit))
      got.push_back(hit.name + " in " + hit.container + " at " +
                    std::to_string(hit.place.line) + ":" +
                    std::to_string(hit.place.col));
    EXPECT_EQ(got, c.want) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
