/*
 * Parses Pascal sources held in an in-memory project and checks the declarations the parser
 * records. Parse opens one file through the project's sources and runs ParseUnit with a fresh name
 * table. Dump then flattens the resulting index into one text line per declaration, so each case
 * compares a single string. The project's warnings text is read once parsing ends. The
 * table-driven tests cover unit sections, routines, structured and generic types, include files
 * and an empty file. They also cover input that draws warnings while the declarations around it
 * are still kept.
 */
#include <gtest/gtest.h>

#include "symbols/parse_unit.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

// Maps each declaration kind to the word Dump prints, so enum members print as "enum". A value
// outside the listed kinds falls through to "?".
const char* KindName(TDeclKind kind) {
  switch (kind) {
    case TDeclKind::kUnit:
      return "unit";
    case TDeclKind::kNamespace:
      return "namespace";
    case TDeclKind::kConst:
      return "const";
    case TDeclKind::kType:
      return "type";
    case TDeclKind::kEnumMember:
      return "enum";
    case TDeclKind::kVar:
      return "var";
    case TDeclKind::kThreadVar:
      return "threadvar";
    case TDeclKind::kResourceString:
      return "resourcestring";
    case TDeclKind::kLabel:
      return "label";
    case TDeclKind::kRoutine:
      return "routine";
    case TDeclKind::kField:
      return "field";
    case TDeclKind::kProperty:
      return "property";
    case TDeclKind::kParam:
      return "param";
    case TDeclKind::kResult:
      return "result";
    case TDeclKind::kTypeParam:
      return "typeparam";
  }
  return "?";
}

// One line per declaration: "KIND NAME LINE:COL", with the file's number
// when it is an include, and "body" for a routine's second place.
std::string Dump(const TUnitIndex& u, const TNameTable& names) {
  // Columns are 1-based and point at the name itself. For example, "unit U" puts U at 1:6 (u=1,
  // n=2, i=3, t=4, space=5, U=6). Names come out as the table's text, which the expected strings
  // show uppercased, as TFOO for TFoo.
  std::string out;
  for (const TDecl& d : u.decls) {
    // Declarations flagged kDeclUsesEntry are left out, so no expected string lists them.
    if ((d.flags & kDeclUsesEntry) != 0) continue;
    out += KindName(d.kind);
    out += ' ';
    out += names.Text(d.name);
    out +=
        ' ' + std::to_string(d.place.line) + ':' + std::to_string(d.place.col);
    // File 0 is the unit's own file, so only a place inside an include gets a "#N" suffix. In the
    // include test, FROMINC prints with #1.
    if (d.place.file != 0) out += " #" + std::to_string(d.place.file);
    // Flags are appended in a fixed order, body before forward, so an expected string must list
    // them in that order.
    if ((d.flags & kDeclHidden) != 0) out += " body";
    if ((d.flags & kDeclForward) != 0) out += " forward";
    out += '\n';
  }
  return out;
}

// Keeps the raw index next to the dumped text, so a test can compare strings and also inspect
// index.files.
struct TParsed {
  std::string decls;
  std::string warnings;
  TUnitIndex index;
};

// Each call builds its own name table, so name numbers from one parse never reach another.
// project.warnings is copied only after ParseUnit returns, so it holds the text as it stands once
// parsing ends.
TParsed Parse(TMemProject& project, const std::string& file) {
  TNameTable names;
  TParsed r;
  auto source = project.Sources().Open(TMemProject::Path(file), project.Sink());
  r.index = ParseUnit(*source, names, project.Sink());
  r.decls = Dump(r.index, names);
  r.warnings = project.warnings;
  return r;
}

TEST(DeclParserTest, DeclarationsWithTheirPlaces) {
  struct {
    const char* label;
    const char* source;
    const char* want;
  } cases[] = {
      {"sections of a unit",
       "unit U;\n"
       "interface\n"
       "const C = 1; D: Integer = 2;\n"
       "type TE = (eA, eB = 5);\n"
       "var V, W: TE;\n"
       "threadvar T: Integer;\n"
       "resourcestring S = 'x';\n"
       "implementation\n"
       "label L1, 10;\n"
       "end.\n",
       "unit U 1:6\nconst C 3:7\nconst D 3:14\ntype TE 4:6\nenum EA 4:12\n"
       "enum EB 4:16\nvar V 5:5\nvar W 5:8\nthreadvar T 6:11\n"
       "resourcestring S 7:16\nlabel L1 9:7\n"},
      {"routines with parameters, Result and locals",
       "unit U; interface\n"
       "function F(A: Integer; var B, C: string): Integer; overload;\n"
       "implementation\n"
       "function F(A: Integer; var B, C: string): Integer;\n"
       "var X: Integer;\n"
       "  procedure Inner(Y: Integer); begin end;\n"
       "begin Result := A; end;\n"
       "procedure Fwd; forward;\n"
       "procedure Ext; external 'c' name 'ext';\n"
       "procedure Inner; [external name 'INNER'];\n"
       "function Aliased: Boolean; alias: 'ALIASED'; begin end;\n"
       "end.\n",
       "unit U 1:6\nroutine F 2:10\nparam A 2:12\nparam B 2:28\n"
       "param C 2:31\nroutine F 4:10\nparam A 4:12\nparam B 4:28\n"
       "param C 4:31\nresult RESULT 4:10\nvar X 5:5\nroutine INNER 6:13\n"
       "param Y 6:19\nroutine FWD 8:11 forward\nroutine EXT 9:11\n"
       "routine INNER 10:11\nroutine ALIASED 11:10\nresult RESULT 11:10\n"},
      {"a class with its members, and a method's body",
       "unit U; interface\n"
       "type\n"
       "  TFoo = class(TObject)\n"
       "  private\n"
       "    FX: Integer;\n"
       "    class var Count: Integer;\n"
       "    type TInner = record A: Byte; end;\n"
       "    const K = 3;\n"
       "  public\n"
       "    constructor Create;\n"
       "    function GetX(I: Integer): Integer; virtual; abstract;\n"
       "    property X: Integer read FX write FX default 0;\n"
       "    property Items[I: Integer]: Integer read GetX; default; "
       "platform;\n"
       "  end;\n"
       "implementation\n"
       "constructor TFoo.Create; begin end;\n"
       "end.\n",
       "unit U 1:6\ntype TFOO 3:3\nfield FX 5:5\nfield COUNT 6:15\n"
       "type TINNER 7:10\nfield A 7:26\nconst K 8:11\nroutine CREATE 10:17\n"
       "routine GETX 11:14\nparam I 11:19\nproperty X 12:14\n"
       "property ITEMS 13:14\nparam I 13:20\nroutine CREATE 16:18 body\n"},
      {"generics, helpers, forward classes and variant records",
       "unit U; {$mode objfpc} interface\n"
       "type\n"
       "  TBar = class;\n"
       "  generic TList<T> = class Item: T; end;\n"
       "  TInts = specialize TList<Integer>;\n"
       "  TBar = class end;\n"
       "  THelp = class helper for TBar procedure Hi; end;\n"
       "  TIntHelp = type helper for Integer function Twice: Integer; end;\n"
       "  TRec = record case Tag: Byte of 0: (I: Integer); 1: (C: Char); "
       "end;\n"
       "  TOld = class var FAll: array of TOld; static; end;\n"
       "implementation end.\n",
       "unit U 1:6\ntype TBAR 3:3 forward\ntype TLIST 4:11\ntypeparam T 4:17\n"
       "field ITEM 4:28\ntype TINTS 5:3\ntype TBAR 6:3\ntype THELP 7:3\n"
       "routine HI 7:43\ntype TINTHELP 8:3\nroutine TWICE 8:47\ntype TREC 9:3\n"
       "field TAG 9:22\nfield I 9:39\nfield C 9:56\ntype TOLD 10:3\n"
       "field FALL 10:20\n"},
      {"fpc's own forms",
       "unit U; {$mode objfpc}{$modeswitch advancedrecords} interface\n"
       "type TConv = class generic class function Cast<T>(X: T): T; "
       "static; end;\n"
       "  TPt = record X: Integer; class operator =(A, B: TPt): Boolean; "
       "end;\n"
       "const Mask: array[0..1] of Byte = (1, 2); cvar; public;\n"
       "  NoErr: Boolean platform = False;\n"
       "function Cp(X: Byte): Byte; compilerproc: fpc_in_cp;\n"
       "implementation\n"
       "generic class function TConv.Cast<T>(X: T): T; begin end;\n"
       "class operator TPt.=(A, B: TPt): Boolean; begin end;\n"
       "end.\n",
       "unit U 1:6\ntype TCONV 2:6\nroutine CAST 2:43\ntypeparam T 2:48\n"
       "param X 2:51\ntype TPT 3:3\nfield X 3:16\nroutine = 3:43\n"
       "param A 3:45\nparam B 3:48\nconst MASK 4:7\nconst NOERR 5:3\n"
       "routine CP 6:10\nparam X 6:13\nroutine CAST 8:30 body\n"
       "typeparam T 8:35\nparam X 8:38\nresult RESULT 8:30\n"
       "routine = 9:20 body\nparam A 9:22\nparam B 9:25\nresult RESULT 9:20\n"},
      {"Delphi-style generics",
       "unit U; {$mode delphi} interface\n"
       "type TPair<K, V> = record Key: K; Value: V; end;\n"
       "implementation\n"
       "procedure Show<T>(X: T); begin end;\n"
       "end.\n",
       "unit U 1:6\ntype TPAIR 2:6\ntypeparam K 2:12\ntypeparam V 2:15\n"
       "field KEY 2:27\nfield VALUE 2:35\nroutine SHOW 4:11\ntypeparam T 4:16\n"
       "param X 4:19\n"},
      {"a program with asm and a nested routine",
       "program P;\n"
       "var G: Integer;\n"
       "procedure Q;\n"
       "  var L: Integer;\n"
       "begin\n"
       "  asm mov eax, G end;\n"
       "end;\n"
       "begin end.\n",
       "unit P 1:9\nvar G 2:5\nroutine Q 3:11\nvar L 4:7\n"},
  };
  // Every case gets a fresh project with the single file u.pas, so no state carries between cases.
  // The label is streamed into each failure to tell the cases apart.
  for (const auto& c : cases) {
    TMemProject project;
    project.Add("u.pas", c.source);
    const TParsed r = Parse(project, "u.pas");
    EXPECT_EQ(r.decls, c.want) << c.label;
    // Every case here must parse without any warning text at all, which also covers the fpc-only
    // and Delphi-only forms.
    EXPECT_EQ(r.warnings, "") << c.label;
  }
}

// The include's declaration keeps the line and column inside decls.inc (2:3) and carries file
// number 1. The unit's own declarations keep their unit lines, so After stays at 3:5. files[1]
// holds the include's path as the in-memory project names it.
TEST(DeclParserTest, IncludeFilesAreTheirOwnFiles) {
  TMemProject project;
  project.Add("u.pas",
              "unit U; interface\n"
              "{$I decls.inc}\n"
              "var After: Integer;\n"
              "implementation end.\n");
  project.Add("decls.inc", "const\n  FromInc = 1;\n");
  const TParsed r = Parse(project, "u.pas");
  EXPECT_EQ(r.decls, "unit U 1:6\nconst FROMINC 2:3 #1\nvar AFTER 3:5\n");
  ASSERT_EQ(r.index.files.size(), 2u);
  EXPECT_EQ(r.index.files[1], "Z:\\p\\decls.inc");
}

// Even with no text at all, the index records the unit's file as files[0]. No declaration is
// dumped, not even one for the unit.
TEST(DeclParserTest, AnEmptyFileIsStillItsUnitsFirstFile) {
  TMemProject project;
  project.Add("u.pas", "");
  const TParsed r = Parse(project, "u.pas");
  EXPECT_EQ(r.decls, "");
  ASSERT_EQ(r.index.files.size(), 1u);
  EXPECT_EQ(r.index.files[0], "Z:\\p\\u.pas");
}

// Each case checks what survives a bad spot. In the first, B after the stray ")" is lost, but C on
// the next line is kept, and the warning names the file and line. In the second, broken statements
// in a routine body draw no warning and the later var is kept. In the third, the missing "END." is
// reported at the last line, 3.
TEST(DeclParserTest, WhatDoesNotReadAsPascalIsAWarningAndTheRestIsKept) {
  struct {
    const char* label;
    const char* source;
    const char* want_decls;
    const char* want_warnings;
  } cases[] = {
      {"a stray token in a section",
       "unit U; interface\nvar A: Integer; ) B: Integer;\nvar C: Byte;\n"
       "implementation end.\n",
       "unit U 1:6\nvar A 2:5\nvar C 3:5\n",
       "/p/u.pas:2: cannot read this as Pascal: unexpected \")\"\n"},
      {"a broken statement",
       "unit U; interface implementation\n"
       "procedure P; begin X := ; if then else; raise E at A, B;\n"
       "  C := String(S)[1]; end;\n"
       "var After: Integer;\nend.\n",
       "unit U 1:6\nroutine P 2:11\nvar AFTER 4:5\n", ""},
      {"no final end", "unit U; interface\nconst A = 1;\nimplementation\n",
       "unit U 1:6\nconst A 2:7\n",
       "/p/u.pas:3: cannot read this as Pascal: the unit has no final "
       "\"END.\"\n"},
  };
  for (const auto& c : cases) {
    TMemProject project;
    project.Add("u.pas", c.source);
    const TParsed r = Parse(project, "u.pas");
    EXPECT_EQ(r.decls, c.want_decls) << c.label;
    EXPECT_EQ(r.warnings, c.want_warnings) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
