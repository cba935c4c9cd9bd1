// Scoping cases: each a tiny project in memory, "{?}" marking the name
// asked about and "{!}" the declaration it must resolve to (no "{!}": it
// must not resolve at all).
#include <gtest/gtest.h>

#include "symbols/queries.h"
#include "symbols/symbol_index.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

// A System unit with what the cases use of it, and objpas, which the
// objfpc and delphi modes use without naming it.
constexpr const char* kSystem =
    "unit System;\n"
    "interface\n"
    "type\n"
    "  TObject = class\n"
    "    constructor Create;\n"
    "    procedure Free;\n"
    "    function ClassName: ShortString;\n"
    "  end;\n"
    "  IUnknown = interface end;\n"
    "  Exception = class(TObject) Message: string; end;\n"
    "procedure WriteLn(const S: string);\n"
    "implementation\n"
    "constructor TObject.Create; begin end;\n"
    "procedure TObject.Free; begin end;\n"
    "function TObject.ClassName: ShortString; begin end;\n"
    "procedure WriteLn(const S: string); begin end;\n"
    "end.\n";
constexpr const char* kObjpas =
    "unit objpas; interface type Integer = LongInt; implementation end.\n";

// One in-memory source. Its name is the file name given to the project and, through
// TMemProject::Path, the path the index loads. Its text may carry the {?} and {!} markers.
struct TFile {
  const char* name;
  const char* text;
};

// One scoping case. The label only names the case in failure messages. The files are loaded in
// order, and the first is the main file. The mode goes to the TMemProject constructor and is
// OBJFPC unless a case gives another. Setting system false leaves out both kSystem and kObjpas, so
// a case can bring its own smaller system.pp.
struct TCase {
  const char* label;
  std::vector<TFile> files;
  const char* mode = "OBJFPC";
  bool system = true;
};

// Formats a declaration as path, line and column joined by colons, or "not found" when the ref is
// invalid. This way PlaceOf only ever sees valid refs, and two unresolved answers still compare
// equal.
std::string Where(TSymbolIndex& index, TDeclRef d) {
  if (!d.valid()) return "not found";
  const TSymbolPlace p = PlaceOf(index, d);
  return p.path + ":" + std::to_string(p.line) + ":" + std::to_string(p.col);
}

// A question about one place works out only what that place needs; every
// name of the case must mean the same as when each unit is resolved whole
// first, as refs and rename have them.
void ExpectOneStepAsWhole(TMemProject& project, const TCase& c) {
  // The reference answer. Every case file is loaded before any unit is resolved, and then each
  // unit is resolved whole. Each single-step index below must match what this index gives for
  // every name step.
  TSymbolIndex whole(project.Sources(), project.Sink());
  // Unit ids returned by LoadFile, kept in file order. The same ids are used on the fresh indexes
  // below, which is why those indexes load the files in the same order.
  std::vector<uint32_t> units;
  for (const TFile& f : c.files)
    units.push_back(whole.LoadFile(TMemProject::Path(f.name)));
  for (uint32_t u : units) whole.Resolve(u);
  for (uint32_t u : units) {
    for (uint32_t s = 0; s < whole.unit(u).steps.size(); ++s) {
      // Only name steps are compared. Steps of other kinds are skipped before any index is built
      // for them.
      if (whole.unit(u).steps[s].kind != TStepKind::kName) continue;
      // A fresh index for each step. It loads the same files but resolves nothing except step s of
      // unit u, so nothing worked out for an earlier step can make this one pass. The work grows
      // with steps times files, which the small cases keep low.
      TSymbolIndex one(project.Sources(), project.Sink());
      for (const TFile& f : c.files) one.LoadFile(TMemProject::Path(f.name));
      one.ResolveStep(u, s);
      // The places are compared as formatted strings rather than as refs, because the two refs
      // come from different indexes. The message names the unit, the step and the step's name text
      // as the whole index has it.
      EXPECT_EQ(Where(one, one.StepDecl(u, s)),
                Where(whole, whole.StepDecl(u, s)))
          << c.label << ": step " << s << " of unit " << u << " ("
          << whole.names().Text(whole.unit(u).steps[s].name) << ")";
    }
  }
}

// Runs one case. It builds the in-memory project and checks single-step resolution against whole
// resolution. Then it asks a third index for the declaration at the {?} place and compares that
// with the {!} place, or expects nothing to be found when the case has no {!}.
void Check(const TCase& c) {
  TMemProject project(c.mode);
  // The shared System and objpas units are added first. A case with system false must supply
  // whatever it needs of them itself.
  if (c.system) {
    project.Add("system.pp", kSystem);
    project.Add("objpas.pp", kObjpas);
  }
  for (const TFile& f : c.files) project.Add(f.name, f.text);
  // This check runs before the marker assertions below. A case whose markers are miscounted
  // therefore still gets its step comparison reported.
  ExpectOneStepAsWhole(project, c);
  // This index only loads the files and never calls Resolve. DeclarationAt therefore has to work
  // out, from the loaded units alone, whatever the asked place needs.
  TSymbolIndex index(project.Sources(), project.Sink());
  // These are the marker places across all of the project's files. Only want[0] is ever compared,
  // so each case keeps at most one {!}.
  const std::vector<TMarkedPlace> ask = project.Marked("{?}");
  const std::vector<TMarkedPlace> want = project.Marked("{!}");
  // Each case must have exactly one {?}. A failed ASSERT returns from Check alone, so the test's
  // remaining cases still run.
  ASSERT_EQ(ask.size(), 1u) << c.label;
  // The files are read as the project's units, the first as its main file.
  for (const TFile& f : c.files) index.LoadFile(TMemProject::Path(f.name));
  const TDeclRef d = DeclarationAt(index, ask[0].path, ask[0].line, ask[0].col);
  // No {!} means the name must stay unresolved. PlaceOf in the message is only evaluated when this
  // expectation fails, which is exactly when d is valid.
  if (want.empty()) {
    EXPECT_FALSE(d.valid())
        << c.label << ": resolved to " << PlaceOf(index, d).path << ":"
        << PlaceOf(index, d).line << ":" << PlaceOf(index, d).col;
    return;
  }
  // Stops here on an invalid ref, so PlaceOf below never receives one.
  ASSERT_TRUE(d.valid()) << c.label << ": not resolved";
  const TSymbolPlace got = PlaceOf(index, d);
  // Both sides are formatted the way Where formats them, so a mismatch shows the two path:line:col
  // strings side by side.
  EXPECT_EQ(
      got.path + ":" + std::to_string(got.line) + ":" + std::to_string(got.col),
      want[0].path + ":" + std::to_string(want[0].line) + ":" +
          std::to_string(want[0].col))
      << c.label;
}

// In each case several declarations of the asked name are in reach, and {!} picks the one
// expected. In the declared-after case, the later implementation var G is out of reach from Q,
// which leaves the interface's G. In the on-clause case, the handler's E hides the program's var
// E. In the for-in case, the loop variable is the program's own Item.
TEST(ResolverTest, LocalScopesAndSections) {
  // Every case here gives only files. So each runs in OBJFPC mode with the shared System and
  // objpas units.
  const TCase cases[] = {
      {"a local hides a global",
       {{"p.pas",
         "program P; var X: Integer;\n"
         "procedure Q; var {!}X: Integer; begin {?}X := 1; end;\n"
         "begin end.\n"}}},
      {"a parameter hides a local of the enclosing routine",
       {{"p.pas",
         "program P;\n"
         "procedure Outer; var A: Integer;\n"
         "  procedure Inner({!}A: Integer); begin {?}A := 2; end;\n"
         "begin end;\nbegin end.\n"}}},
      {"a nested routine sees the enclosing routine's locals",
       {{"p.pas",
         "program P; var N: Integer;\n"
         "procedure Outer; var {!}N: Integer;\n"
         "  procedure Inner; begin {?}N := 2; end;\n"
         "begin end;\nbegin end.\n"}}},
      {"a global declared after the routine is not seen from it",
       {{"u.pas",
         "unit U; interface var {!}G: Integer;\n"
         "implementation\n"
         "procedure Q; begin {?}G := 1; end;\n"
         "var G: Integer;\nend.\n"}}},
      {"implementation before interface",
       {{"u.pas",
         "unit U; interface const K = 1;\n"
         "implementation const {!}K = 2;\n"
         "procedure Q; begin WriteLn({?}K); end;\nend.\n"}}},
      {"a label",
       {{"p.pas",
         "program P; procedure Q; label {!}Done; begin goto {?}Done; Done: "
         "end; begin end.\n"}}},
      {"the exception of an on clause",
       {{"p.pas",
         "program P; var E: Integer;\n"
         "begin try except on {!}E: Exception do WriteLn({?}E.Message); "
         "end; end.\n"}}},
      {"a for-in loop's variable",
       {{"p.pas",
         "program P; var {!}Item: Integer; A: array of Integer;\n"
         "begin for {?}Item in A do ; end.\n"}}},
      {"an undeclared name is not resolved",
       {{"p.pas", "program P; begin {?}Nowhere := 1; end.\n"}}},
  };
  // Each case runs through Check in the order listed. A fatal assertion inside Check ends only
  // that case.
  for (const TCase& c : cases) Check(c);
}

// These cases cover which used unit wins and how Unit.Name qualifies a name. With uses A, B, the X
// from B is expected. Implementation uses come before interface uses, and a program's own X wins
// over A's. In the interface case, an unreadable unit in the implementation uses must not stop the
// interface finding A's X. In the last case, WriteLn is expected to stay unresolved, since
// Missing, listed in the uses clause, could declare it.
TEST(ResolverTest, UsesOrderAndQualifiedNames) {
  // The System.Name case runs in FPC mode with system false and its own system.pp. The program's
  // own WriteLn is the only other candidate, and the System. prefix must pass it by.
  const TCase cases[] = {
      {"the last unit of a uses clause is searched first",
       {{"p.pas", "program P; uses A, B; begin {?}X := 1; end.\n"},
        {"a.pas", "unit A; interface var X: Integer; implementation end.\n"},
        {"b.pas",
         "unit B; interface var {!}X: Integer; implementation end.\n"}}},
      {"implementation uses before interface uses",
       {{"u.pas",
         "unit U; interface uses A; implementation uses B;\n"
         "procedure Q; begin {?}X := 1; end;\nend.\n"},
        {"a.pas", "unit A; interface var X: Integer; implementation end.\n"},
        {"b.pas",
         "unit B; interface var {!}X: Integer; implementation end.\n"}}},
      {"the interface does not see the implementation's units",
       {{"u.pas",
         "unit U; interface uses A; var Y: Integer = SizeOf({?}X);\n"
         "implementation uses B, Missing;\nend.\n"},
        {"a.pas", "unit A; interface var {!}X: Integer; implementation end.\n"},
        {"b.pas", "unit B; interface var X: Integer; implementation end.\n"}}},
      {"a unit's own declarations before its used units'",
       {{"p.pas",
         "program P; uses A; var {!}X: Integer; begin {?}X := 1; "
         "end.\n"},
        {"a.pas", "unit A; interface var X: Integer; implementation end.\n"}}},
      {"Unit.Name takes the named unit's",
       {{"p.pas", "program P; uses A, B; begin A.{?}X := 1; end.\n"},
        {"a.pas", "unit A; interface var {!}X: Integer; implementation end.\n"},
        {"b.pas", "unit B; interface var X: Integer; implementation end.\n"}}},
      {"the unit of Unit.Name",
       {{"p.pas", "program P; uses A; begin {?}A.X := 1; end.\n"},
        {"a.pas",
         "unit {!}A; interface var X: Integer; implementation end.\n"}}},
      {"a uses clause entry",
       {{"p.pas", "program P; uses {?}A; begin end.\n"},
        {"a.pas", "unit {!}A; interface implementation end.\n"}}},
      {"a dotted unit name",
       {{"p.pas",
         "program P; uses Lib.Strings; begin Lib.Strings.{?}Trim; end.\n"},
        {"lib.strings.pas",
         "unit Lib.Strings; interface procedure {!}Trim; implementation "
         "procedure Trim; begin end; end.\n"}}},
      {"System.Name when System is used without being named",
       {{"p.pas",
         "program P; procedure WriteLn; begin end;\n"
         "begin System.{?}WriteLn('x'); end.\n"},
        {"system.pp",
         "unit System; interface procedure {!}WriteLn(S: string);\n"
         "implementation procedure WriteLn(S: string); begin end; end.\n"}},
       "FPC",
       false},
      {"interface declarations only, seen from another unit",
       {{"p.pas", "program P; uses A; begin {?}Hidden := 1; end.\n"},
        {"a.pas",
         "unit A; interface implementation var Hidden: Integer; end.\n"}}},
      {"a unit that cannot be read may hold the name",
       {{"p.pas", "program P; uses Missing; begin {?}WriteLn('x'); end.\n"}}},
  };
  for (const TCase& c : cases) Check(c);
}

// A shared unit whose TRec.Field carries the {!}. Each case that includes it as t.pas reaches that
// field by a different chain: dereference, indexing, call, property, cast or construction. The
// last two cases leave it out. A member of an unknown type must stay unresolved, and the
// enumeration case marks its own Green.
TEST(ResolverTest, MemberChains) {
  const char* types =
      "unit T; interface\n"
      "type\n"
      "  PRec = ^TRec;\n"
      "  TRec = record {!}Field: Integer; Next: PRec; end;\n"
      "  TBox = class Rec: TRec; Recs: array of TRec;\n"
      "    function Get: TRec;\n"
      "    property Prop: TRec read Rec;\n"
      "    property Items[I: Integer]: TRec read Get; default;\n"
      "  end;\n"
      "implementation function TBox.Get: TRec; begin end; end.\n";
  // The as-cast and constructor cases use TObject and TObject.Create from the shared kSystem,
  // since t.pas declares neither.
  const TCase cases[] = {
      {"a field of a field",
       {{"p.pas",
         "program P; uses T; var B: TBox; "
         "begin B.Rec.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through a pointer",
       {{"p.pas",
         "program P; uses T; var R: TRec; "
         "begin R.Next^.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through an array element",
       {{"p.pas",
         "program P; uses T; var B: TBox; "
         "begin B.Recs[0].{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through a function's result",
       {{"p.pas",
         "program P; uses T; var B: TBox; "
         "begin B.Get.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through a property",
       {{"p.pas",
         "program P; uses T; var B: TBox; "
         "begin B.Prop.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through the default property",
       {{"p.pas",
         "program P; uses T; var B: TBox; "
         "begin B[1].{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through a typecast",
       {{"p.pas",
         "program P; uses T; var X: Pointer; "
         "begin PRec(X)^.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through an as cast",
       {{"p.pas",
         "program P; uses T; var O: TObject; "
         "begin (O as TBox).Rec.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"through a constructor's result",
       {{"p.pas",
         "program P; uses T; "
         "begin TBox.Create.Rec.{?}Field := 1; end.\n"},
        {"t.pas", types}}},
      {"a record constant's field names",
       {{"p.pas",
         "program P; uses T; const C: TRec = ({?}Field: 1; Next: "
         "nil); begin end.\n"},
        {"t.pas", types}}},
      {"a member of a value whose type is not known",
       {{"p.pas",
         "program P; var X: TUnknown; begin X.{?}Field := 1; "
         "end.\n"}}},
      {"an enumeration's member, plain and qualified",
       {{"p.pas",
         "program P; type TColor = (Red, {!}Green);\n"
         "var C: TColor; begin C := TColor.{?}Green; end.\n"}}},
  };
  for (const TCase& c : cases) Check(c);
}

// These cases cover lookup inside classes and through them. Several mark the interface declaration
// even though {?} sits in or on an implementation body. The private Secret of another unit's TBase
// is expected to give way to the program's global. With an ancestor that cannot be read, the
// global is expected to stay unresolved, because the unknown ancestor might declare it.
TEST(ResolverTest, ClassesAndMethods) {
  // The implicit-ancestor case turns system off and brings a system.pp holding only TObject.Free.
  // Free can therefore come from nowhere else.
  const TCase cases[] = {
      {"a method's body finds its class's field",
       {{"u.pas",
         "unit U; interface type TFoo = class {!}FX: Integer; procedure "
         "Bar; end;\n"
         "implementation var FX: Integer;\n"
         "procedure TFoo.Bar; begin {?}FX := 1; end;\nend.\n"}}},
      {"a parameter before the class's members",
       {{"u.pas",
         "unit U; interface type TFoo = class FX: Integer; procedure "
         "Bar({!}FX: Integer); end;\n"
         "implementation\n"
         "procedure TFoo.Bar(FX: Integer); begin {?}FX := 1; end;\n"
         "end.\n"}}},
      {"an ancestor's field",
       {{"u.pas",
         "unit U; interface type TBase = class {!}FX: Integer; end;\n"
         "TFoo = class(TBase) procedure Bar; end;\n"
         "implementation procedure TFoo.Bar; begin {?}FX := 1; end;\n"
         "end.\n"}}},
      {"TObject's method through the implicit ancestor",
       {{"p.pas",
         "program P; type TFoo = class end; var F: TFoo;\n"
         "begin F.{?}Free; end.\n"},
        {"system.pp",
         "unit System; interface type TObject = class procedure {!}Free; "
         "end;\nimplementation procedure TObject.Free; begin end; end.\n"}},
       "OBJFPC",
       false},
      {"Self",
       {{"u.pas",
         "unit U; interface type TFoo = class {!}FX: Integer; procedure "
         "Bar; end;\n"
         "implementation procedure TFoo.Bar; var FX: Integer; begin "
         "Self.{?}FX := 1; end;\nend.\n"}}},
      {"inherited",
       {{"u.pas",
         "unit U; interface type TBase = class procedure {!}Run; virtual; "
         "end;\n"
         "TFoo = class(TBase) procedure Run; override; end;\n"
         "implementation procedure TBase.Run; begin end;\n"
         "procedure TFoo.Run; begin inherited {?}Run; end;\nend.\n"}}},
      {"a method's body name goes to its declaration",
       {{"u.pas",
         "unit U; interface type TFoo = class procedure {!}Bar; end;\n"
         "implementation procedure TFoo.{?}Bar; begin end;\nend.\n"}}},
      {"a body's parameter goes to the declaration's",
       {{"u.pas",
         "unit U; interface type TFoo = class procedure Bar({!}A: "
         "Integer); end;\n"
         "implementation procedure TFoo.Bar(A: Integer); begin {?}A := 1; "
         "end;\nend.\n"}}},
      {"a body without its parameters uses the declaration's",
       {{"u.pas",
         "unit U; interface type TFoo = class procedure Bar({!}A: "
         "Integer); end;\n"
         "implementation procedure TFoo.Bar; begin {?}A := 1; end;\n"
         "end.\n"}}},
      {"an interface routine's body",
       {{"u.pas",
         "unit U; interface procedure {!}Run(A: Integer);\n"
         "implementation procedure {?}Run(A: Integer); begin end;\nend.\n"}}},
      {"a forward class is its full declaration",
       {{"u.pas",
         "unit U; interface type TFoo = class; TBar = class F: {?}TFoo; "
         "end;\n"
         "{!}TFoo = class end;\nimplementation end.\n"}}},
      {"Result",
       {{"u.pas",
         "unit U; interface implementation\n"
         "function {!}F: Integer; begin {?}Result := 1; end;\nend.\n"}}},
      {"a property's read specifier",
       {{"u.pas",
         "unit U; interface type TFoo = class {!}FX: Integer; property X: "
         "Integer read {?}FX; end;\nimplementation end.\n"}}},
      {"a nested type through its class",
       {{"u.pas",
         "unit U; interface type TOuter = class type TInner = class "
         "procedure {!}Go; end; end;\n"
         "implementation procedure TOuter.TInner.Go; begin end;\n"
         "procedure Q; begin TOuter.TInner.Create.{?}Go; end;\nend.\n"}}},
      {"a class variable through its type",
       {{"u.pas",
         "unit U; interface type TFoo = class class var {!}Count: Integer; "
         "end;\n"
         "implementation procedure Q; begin TFoo.{?}Count := 1; end;\n"
         "end.\n"}}},
      {"a private member of another unit's class is not seen",
       {{"p.pas",
         "program P; uses A; var {!}Secret: Integer;\n"
         "type TFoo = class(TBase) procedure Go; end;\n"
         "procedure TFoo.Go; begin {?}Secret := 1; end;\n"
         "begin end.\n"},
        {"a.pas",
         "unit A; interface type TBase = class private Secret: Integer; "
         "end;\nimplementation end.\n"}}},
      {"a method of a class whose ancestor cannot be read",
       {{"p.pas",
         "program P; uses A; var Global: Integer;\n"
         "type TFoo = class(TMissing) procedure Go; end;\n"
         "procedure TFoo.Go; begin {?}Global := 1; end;\n"
         "begin end.\n"},
        {"a.pas", "unit A; interface implementation end.\n"}}},
  };
  for (const TCase& c : cases) Check(c);
}

// In the with cases, the record members of the with expression come before outer names, and the
// later of two expressions is searched first. A with over an unknown type leaves every name inside
// it unresolved. For overloads, the argument count or an argument's class picks one. In the case
// labelled as not tellable apart, the first one declared is expected.
TEST(ResolverTest, WithOverloadsHelpersGenerics) {
  // The Delphi generic case sets the mode to DELPHI in the TCase as well as writing {$mode delphi}
  // in its text. The helper cases turn on their mode switch inline instead.
  const TCase cases[] = {
      {"with: the expression's members first",
       {{"p.pas",
         "program P; type TRec = record {!}X: Integer; end;\n"
         "var X: Integer; R: TRec;\n"
         "begin with R do {?}X := 1; end.\n"}}},
      {"with: other names from outside",
       {{"p.pas",
         "program P; type TRec = record A: Integer; end;\n"
         "var {!}X: Integer; R: TRec;\n"
         "begin with R do {?}X := 1; end.\n"}}},
      {"with: the last expression first",
       {{"p.pas",
         "program P; type TA = record X: Integer; end; TB = record {!}X: "
         "Integer; end;\n"
         "var A: TA; B: TB;\nbegin with A, B do {?}X := 1; end.\n"}}},
      {"with of an unknown type may hold any name",
       {{"p.pas",
         "program P; var X: Integer; W: TUnknown;\n"
         "begin with W do {?}X := 1; end.\n"}}},
      {"overloads told apart by their number of arguments",
       {{"p.pas",
         "program P;\n"
         "procedure Put(A: Integer); overload; begin end;\n"
         "procedure {!}Put(A, B: Integer); overload; begin end;\n"
         "begin {?}Put(1, 2); end.\n"}}},
      {"overloads told apart by an argument's type",
       {{"p.pas",
         "program P; type TA = class end; TB = class end;\n"
         "procedure Put(A: TA); overload; begin end;\n"
         "procedure {!}Put(B: TB); overload; begin end;\n"
         "var B: TB; begin {?}Put(B); end.\n"}}},
      {"overloads that cannot be told apart: the first",
       {{"p.pas",
         "program P;\n"
         "procedure {!}Put(A: Integer); overload; begin end;\n"
         "procedure Put(A: string); overload; begin end;\n"
         "begin {?}Put(1); end.\n"}}},
      {"a class helper's method",
       {{"p.pas",
         "program P; type TFoo = class end;\n"
         "TFooHelper = class helper for TFoo procedure {!}Hello; "
         "end;\n"
         "procedure TFooHelper.Hello; begin end;\n"
         "var F: TFoo; begin F.{?}Hello; end.\n"}}},
      {"a type helper for a simple type",
       {{"p.pas",
         "program P; {$modeswitch typehelpers}\n"
         "type TIntHelper = type helper for Integer function "
         "{!}Twice: Integer; end;\n"
         "function TIntHelper.Twice: Integer; begin end;\n"
         "var I: Integer; begin I.{?}Twice; end.\n"}}},
      {"a generic's field",
       {{"p.pas",
         "program P; type generic TBox<T> = class {!}Item: T; "
         "end;\n"
         "TIntBox = specialize TBox<Integer>;\n"
         "var B: TIntBox; begin B.{?}Item := 1; end.\n"}}},
      {"a Delphi generic's method",
       {{"p.pas",
         "program P; {$mode delphi}\n"
         "type TBox<T> = class procedure {!}Put(X: T); end;\n"
         "procedure TBox<T>.Put(X: T); begin end;\n"
         "var B: TBox<Integer>; begin B.{?}Put(1); end.\n"}},
       "DELPHI"},
  };
  for (const TCase& c : cases) Check(c);
}

// A member of a specialized generic whose declared type is (or holds) a
// type parameter has the specialization's argument as that type.
TEST(ResolverTest, SpecializedGenerics) {
  // Two classes with a member of the same name: an argument taken from
  // the wrong place finds the other one.
  constexpr const char* kFoo =
      "type TFoo = class {!}Bar: Integer; end;\n"
      "TBaz = class Bar: Integer; end;\n";
  // foo keeps the {!} on TFoo.Bar, and plain removes those three characters, so texts built on
  // plain mark nothing at Bar. The position is found in foo but used on a fresh copy of kFoo,
  // which holds the same text.
  const std::string foo = kFoo;
  const std::string plain = std::string(kFoo).replace(foo.find("{!}"), 3, "");
  // Each prefix starts a program and sets its mode inline. The texts then continue the type
  // section that kFoo opens, adding their generics as further type declarations.
  const std::string objfpc = "program P; {$mode objfpc}\n" + foo;
  const std::string delphi = "program P; {$mode delphi}\n" + foo;
  // missing and missing_delphi serve the cases whose answer is not TFoo.Bar. That means either no
  // resolution at all, or, for text 15, a {!} that the text places itself.
  const std::string missing = "program P; {$mode objfpc}\n" + plain;
  const std::string missing_delphi = "program P; {$mode delphi}\n" + plain;
  // The texts are std::string, so the cases can hold their c_str() pointers. Both arrays are
  // locals of this test, so those pointers stay valid for every Check call. The case order differs
  // from the text order: text 14 is checked last.
  const std::string texts[] = {
      // 0: a field through a named specialization
      objfpc +
          "generic TBox<T> = class Item: T; function Get: T; end;\n"
          "TFooBox = specialize TBox<TFoo>;\n"
          "function TBox.Get: T; begin end;\n"
          "var B: TFooBox; begin B.Item.{?}Bar := 5; end.\n",
      // 1: a method's result through a specialization in place
      objfpc +
          "generic TBox<T> = class Item: T; function Get: T; end;\n"
          "function TBox.Get: T; begin end;\n"
          "var C: specialize TBox<TFoo>; begin C.Get.{?}Bar := 5; end.\n",
      // 2: Delphi's spelling
      delphi +
          "TBox<T> = class Item: T; end;\n"
          "var B: TBox<TFoo>; begin B.Item.{?}Bar := 5; end.\n",
      // 3: the second of two parameters
      delphi +
          "TPair<K, V> = class First: K; Second: V; end;\n"
          "var X: TPair<TBaz, TFoo>; begin X.Second.{?}Bar := 5; end.\n",
      // 4: a specialization as an argument
      delphi +
          "TBox<T> = class Item: T; end;\n"
          "var B: TBox<TBox<TFoo>>; begin B.Item.Item.{?}Bar := 5; end.\n",
      // 5: an array of the parameter, in an ancestor specialized
      objfpc +
          "generic TList<T> = class Items: array of T; end;\n"
          "TMyList = class(specialize TList<TFoo>) end;\n"
          "var L: TMyList; begin L.Items[0].{?}Bar := 5; end.\n",
      // 6: a pointer to the parameter
      objfpc +
          "generic TBox<T> = class P: ^T; end;\n"
          "var B: specialize TBox<TFoo>; begin B.P^.{?}Bar := 5; end.\n",
      // 7: the default property
      delphi +
          "TList<T> = class function Get(I: Integer): T;\n"
          "property Items[I: Integer]: T read Get; default; end;\n"
          "function TList<T>.Get(I: Integer): T; begin end;\n"
          "var L: TList<TFoo>; begin L[0].{?}Bar := 5; end.\n",
      // 8: a generic's ancestor specialized by its own parameter
      objfpc +
          "generic TBox<T> = class Item: T; end;\n"
          "generic TSub<U> = class(specialize TBox<U>) end;\n"
          "var S: specialize TSub<TFoo>; begin S.Item.{?}Bar := 5; end.\n",
      // 9: a member specialized by the generic's own parameter
      objfpc +
          "generic TBox<T> = class Item: T; end;\n"
          "generic TOuter<T> = class Inner: specialize TBox<T>; end;\n"
          "var O: specialize TOuter<TFoo>;\n"
          "begin O.Inner.Item.{?}Bar := 5; end.\n",
      // 10: an argument that names nothing
      missing +
          "generic TBox<T> = class Item: T; end;\n"
          "var B: specialize TBox<TMissing>;\n"
          "begin B.Item.{?}Bar := 5; end.\n",
      // 11: more arguments than parameters
      missing_delphi +
          "TBox<T> = class Item: T; end;\n"
          "var B: TBox<TFoo, TFoo>; begin B.Item.{?}Bar := 5; end.\n",
      // 12: a generic method's own parameter, hiding the class's
      missing_delphi +
          "TBox<T> = class function Make<T>: T; end;\n"
          "function TBox<T>.Make<T>: T; begin end;\n"
          "var B: TBox<TFoo>; begin B.Make.{?}Bar := 5; end.\n",
      // 13: the generic itself, not specialized
      missing +
          "generic TBox<T> = class Item: T; procedure Use; end;\n"
          "procedure TBox.Use; begin Item.{?}Bar := 5; end;\n"
          "begin end.\n",
      // 14: a specialization of a type that is not generic
      delphi +
          "TBox = class Item: TFoo; end;\n"
          "var B: TBox<TFoo>; begin B.Item.{?}Bar := 5; end.\n",
      // 15: a member specialized by an unknown argument: its own members
      missing +
          "generic TBox<T> = class Item: T; procedure {!}Put; end;\n"
          "generic TOuter<T> = class Inner: specialize TBox<TMissing>; "
          "end;\n"
          "procedure TBox.Put; begin end;\n"
          "var O: specialize TOuter<TFoo>; begin O.Inner.{?}Put; end.\n",
      // 16: but not those of its parameter's type
      missing +
          "generic TBox<T> = class Item: T; end;\n"
          "generic TOuter<T> = class Inner: specialize TBox<TMissing>; "
          "end;\n"
          "var O: specialize TOuter<TFoo>;\n"
          "begin O.Inner.Item.{?}Bar := 5; end.\n",
  };
  // Labels starting "stays unknown" use a text without {!}, so Check expects DeclarationAt to
  // return an invalid ref. The other-unit case is written out in place. It marks Bar in boxes.pas,
  // which has its own mode directive.
  const TCase cases[] = {
      {"a field through a named specialization", {{"p.pas", texts[0].c_str()}}},
      {"a method's result, specialized in place",
       {{"p.pas", texts[1].c_str()}}},
      {"Delphi's spelling", {{"p.pas", texts[2].c_str()}}, "DELPHI"},
      {"the second of two parameters", {{"p.pas", texts[3].c_str()}}, "DELPHI"},
      {"nested specializations", {{"p.pas", texts[4].c_str()}}, "DELPHI"},
      {"an array of it in a specialized ancestor",
       {{"p.pas", texts[5].c_str()}}},
      {"a pointer to it", {{"p.pas", texts[6].c_str()}}},
      {"the default property", {{"p.pas", texts[7].c_str()}}, "DELPHI"},
      {"an ancestor specialized by the parameter",
       {{"p.pas", texts[8].c_str()}}},
      {"a member specialized by the parameter", {{"p.pas", texts[9].c_str()}}},
      {"stays unknown: an unknown argument", {{"p.pas", texts[10].c_str()}}},
      {"stays unknown: too many arguments",
       {{"p.pas", texts[11].c_str()}},
       "DELPHI"},
      {"stays unknown: a generic method's own parameter",
       {{"p.pas", texts[12].c_str()}},
       "DELPHI"},
      {"stays unknown: the generic unspecialized",
       {{"p.pas", texts[13].c_str()}}},
      {"a generic of another unit",
       {{"p.pas",
         "program P; {$mode objfpc} uses Boxes;\n"
         "type TFooBox = specialize TBox<TFoo>;\n"
         "var B: TFooBox; begin B.Get.{?}Bar := 5; end.\n"},
        {"boxes.pas",
         "unit Boxes; {$mode objfpc} interface\n"
         "type TFoo = class {!}Bar: Integer; end;\n"
         "generic TBox<T> = class function Get: T; end;\n"
         "implementation function TBox.Get: T; begin end; end.\n"}}},
      {"a member specialized by an unknown argument: its own members",
       {{"p.pas", texts[15].c_str()}}},
      {"stays unknown: its parameter's type there",
       {{"p.pas", texts[16].c_str()}}},
      {"a type that is not generic: its members as declared",
       {{"p.pas", texts[14].c_str()}},
       "DELPHI"},
  };
  for (const TCase& c : cases) Check(c);
}

// In the case where p.pas only uses A, the {?} sits in a.pas's implementation, so the question is
// asked about a unit that is not the main file. The two $H cases differ only in that switch. Under
// $H+, string takes the AnsiString helper; under $H-, it does not, and Trim stays unresolved. The
// asm case expects G to stay unresolved even though a global G is in reach.
TEST(ResolverTest, MoreKindsOfDeclarations) {
  // The pointer-without-^ case is run in DELPHI mode, both through the TCase and by its own
  // directive. The forward case marks the forward declaration while {?} sits on the body's name.
  const TCase cases[] = {
      {"a unit's own property",
       {{"p.pas", "program P; uses A; begin {?}Logger := nil; end.\n"},
        {"a.pas",
         "unit A; interface function GetLogger: TObject;\n"
         "procedure SetLogger(L: TObject);\n"
         "property {!}Logger: TObject read GetLogger write SetLogger;\n"
         "implementation\n"
         "function GetLogger: TObject; begin end;\n"
         "procedure SetLogger(L: TObject); begin end;\nend.\n"}}},
      {"inside the implementation of a unit read for another's sake",
       {{"p.pas", "program P; uses A; begin end.\n"},
        {"a.pas",
         "unit A; interface implementation\n"
         "var {!}Hidden: Integer;\n"
         "procedure Q; begin {?}Hidden := 1; end;\nend.\n"}}},
      {"a class reference's class method",
       {{"p.pas",
         "program P; type TFoo = class class function {!}Make: TFoo; end;\n"
         "TFooClass = class of TFoo;\n"
         "class function TFoo.Make: TFoo; begin end;\n"
         "var C: TFooClass; begin C.{?}Make; end.\n"}}},
      {"a pointer to a record used without ^",
       {{"p.pas",
         "program P; {$mode delphi}\n"
         "type PRec = ^TRec; TRec = record {!}X: Integer; end;\n"
         "var R: PRec; begin R.{?}X := 1; end.\n"}},
       "DELPHI"},
      {"an ancestor's default property",
       {{"p.pas",
         "program P; type TItem = class {!}Name: string; end;\n"
         "TList = class function Get(I: Integer): TItem;\n"
         "property Items[I: Integer]: TItem read Get; default; end;\n"
         "TMyList = class(TList) end;\n"
         "function TList.Get(I: Integer): TItem; begin end;\n"
         "var L: TMyList; begin L[0].{?}Name := ''; end.\n"}}},
      {"a forward routine's body",
       {{"p.pas",
         "program P; procedure {!}Later(A: Integer); forward;\n"
         "procedure Sooner; begin Later(1); end;\n"
         "procedure {?}Later(A: Integer); begin end;\n"
         "begin end.\n"}}},
      {"a nested routine in a method sees the class",
       {{"p.pas",
         "program P; type TFoo = class {!}FX: Integer; procedure "
         "Go; end;\n"
         "procedure TFoo.Go;\n"
         "  procedure Inner; begin {?}FX := 1; end;\n"
         "begin Inner; end;\nbegin end.\n"}}},
      {"a property that only raises an inherited one",
       {{"p.pas",
         "program P; type TRec = record {!}X: Integer; end;\n"
         "TBase = class protected FR: TRec; property R: TRec read FR; end;\n"
         "TFoo = class(TBase) public property R; end;\n"
         "var F: TFoo; begin F.R.{?}X := 1; end.\n"}}},
      {"a generic class's parameter in a method's body",
       {{"p.pas",
         "program P; type generic TBox<{!}T> = class procedure "
         "Put; end;\n"
         "procedure TBox.Put; var X: {?}T; begin end;\n"
         "begin end.\n"}}},
      {"strict private is not seen from a descendant",
       {{"p.pas",
         "program P; var {!}Secret: Integer;\n"
         "type TBase = class strict private Secret: Integer; end;\n"
         "TFoo = class(TBase) procedure Go; end;\n"
         "procedure TFoo.Go; begin {?}Secret := 1; end;\n"
         "begin end.\n"}}},
      {"an enumeration's member from another unit",
       {{"p.pas",
         "program P; uses A; var C: TColor; begin C := {?}Blue; "
         "end.\n"},
        {"a.pas",
         "unit A; interface type TColor = (Red, {!}Blue);\n"
         "implementation end.\n"}}},
      {"a field name in an array of record constants",
       {{"p.pas",
         "program P; type TRec = record {!}X, Y: Integer; end;\n"
         "const A: array[0..1] of TRec = ((X: 1; Y: 2), ({?}X: 3; "
         "Y: 4));\nbegin end.\n"}}},
      {"a record helper's method",
       {{"p.pas",
         "program P; {$modeswitch advancedrecords}\n"
         "type TRec = record X: Integer; end;\n"
         "TRecHelper = record helper for TRec procedure {!}Clear; "
         "end;\n"
         "procedure TRecHelper.Clear; begin X := 0; end;\n"
         "var R: TRec; begin R.{?}Clear; end.\n"}}},
      {"a type helper for AnsiString, on a string under {$H+}",
       {{"p.pas",
         "program P; {$H+} {$modeswitch typehelpers}\n"
         "type TStrHelper = type helper for AnsiString function "
         "{!}Trim: string; end;\n"
         "function TStrHelper.Trim: string; begin end;\n"
         "var S: string; begin S.{?}Trim; end.\n"}}},
      {"no helper for AnsiString on a short string",
       {{"p.pas",
         "program P; {$H-} {$modeswitch typehelpers}\n"
         "type TStrHelper = type helper for AnsiString function "
         "Trim: string; end;\n"
         "function TStrHelper.Trim: string; begin end;\n"
         "var S: string; begin S.{?}Trim; end.\n"}}},
      {"a name in an asm block is no reference",
       {{"p.pas",
         "program P; var G: Integer;\n"
         "procedure Q; assembler; asm mov eax, {?}G end;\n"
         "begin end.\n"}}},
  };
  // The last case table, run through Check like the others, one case after another.
  for (const TCase& c : cases) Check(c);
}

}  // namespace
}  // namespace tarnwick
