#include "symbols/index_codec.h"

#include <gtest/gtest.h>

#include "symbols/parse_unit.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

// A unit with something of every record: classes with ancestors and
// generics, enumerations, sets, procedural types, with statements,
// calls with arguments, includes.
constexpr const char* kUnit =
    "unit Shapes;\n"
    "{$mode objfpc}{$H+}\n"
    "interface\n"
    "uses Classes, SysUtils;\n"
    "type\n"
    "  TColor = (clRed, clGreen, clBlue);\n"
    "  TColors = set of TColor;\n"
    "  TNotify = procedure(Sender: TObject; X: Integer) of object;\n"
    "  generic TBox<T> = class(TObject)\n"
    "    Item: T;\n"
    "    function Get(const I: Integer): T; virtual;\n"
    "    property Value: T read Item write Item;\n"
    "  end;\n"
    "  TIntBox = specialize TBox<Integer>;\n"
    "  PShape = ^TShape;\n"
    "  TShape = class(TPersistent)\n"
    "  private\n"
    "    FColor: TColor;\n"
    "    FItems: array of string;\n"
    "  public\n"
    "    constructor Create(AColor: TColor = clRed);\n"
    "    property Color: TColor read FColor;\n"
    "    property Items[I: Integer]: string read GetItem; default;\n"
    "    function GetItem(I: Integer): string;\n"
    "  end;\n"
    "  TName = string[20];\n"
    "{$i shapes.inc}\n"
    "implementation\n"
    "uses Math;\n"
    "constructor TShape.Create(AColor: TColor);\n"
    "var P: PShape; B: TIntBox;\n"
    "begin\n"
    "  inherited Create;\n"
    "  FColor := AColor;\n"
    "  with B do Item := Max(1, Length(FItems[0]));\n"
    "  P^.FItems[0] := IntToStr(Ord(clGreen));\n"
    "  try\n"
    "  except on E: Exception do raise;\n"
    "  end;\n"
    "end;\n"
    "function TShape.GetItem(I: Integer): string; begin Result := "
    "FItems[I]; end;\n"
    "function TBox.Get(const I: Integer): T; begin Result := Item; end;\n"
    "initialization\n"
    "end.\n";

TKeptReading ReadShapes(TMemProject& project, TNameTable& names) {
  project.Add("shapes.pas", kUnit);
  project.Add("shapes.inc", "const Sides: array[0..1] of Integer = (3, 4);\n");
  std::unique_ptr<TPreprocessor> source =
      project.Sources().Open(TMemProject::Path("shapes.pas"), project.Sink());
  TKeptReading reading;
  reading.key = "a key";
  reading.files = {{"Z:\\p\\shapes.pas", {1, 2, 3, 4}},
                   {"Z:\\p\\shapes.inc", {5, 6, 7, 8}}};
  reading.includes = {{"Z:\\p\\shapes.pas", "shapes.inc", "Z:\\p\\shapes.inc"},
                      {"Z:\\p\\shapes.pas", "missing.inc", ""}};
  reading.warnings = {{"/p/shapes.pas", 3, "a warning"}};
  reading.index = ParseUnit(*source, names, project.Sink());
  return reading;
}

TEST(IndexCodec, ARecordReadsBackAsItWasWritten) {
  TMemProject project;
  TNameTable names;
  const TKeptReading reading = ReadShapes(project, names);
  ASSERT_GT(reading.index.decls.size(), 20u);
  const std::string record = EncodeRecord(reading, names);
  // Another table, as another run has: the names come back by spelling.
  TNameTable other;
  other.Intern("SOMETHING");
  other.Intern("ELSE");
  TKeptReading back;
  ASSERT_TRUE(DecodeRecord(record, other, &back));
  EXPECT_EQ(back.key, reading.key);
  EXPECT_EQ(back.files, reading.files);
  EXPECT_EQ(back.includes, reading.includes);
  EXPECT_EQ(back.warnings, reading.warnings);
  EXPECT_EQ(other.Text(back.index.name), "SHAPES");
  ASSERT_EQ(back.index.decls.size(), reading.index.decls.size());
  for (size_t d = 0; d < back.index.decls.size(); ++d) {
    EXPECT_EQ(other.Text(back.index.decls[d].name),
              names.Text(reading.index.decls[d].name))
        << d;
    EXPECT_EQ(back.index.decls[d].next, reading.index.decls[d].next) << d;
  }
  // Everything else: the same bytes again.
  EXPECT_EQ(EncodeRecord(back, other), record);
  // The name table is made again: each name is found in its scope.
  for (uint32_t d = 0; d < back.index.decls.size(); ++d) {
    const TDecl& decl = back.index.decls[d];
    if ((decl.flags & kDeclHidden) != 0 || decl.name == kNoName ||
        decl.scope == kNone)
      continue;
    uint32_t found = back.index.Find(decl.scope, decl.name);
    while (found != kNone && found != d) found = back.index.decls[found].next;
    EXPECT_EQ(found, d) << names.Text(reading.index.decls[d].name);
  }
}

TEST(IndexCodec, ARecordThatCannotBeTrustedIsRefused) {
  TMemProject project;
  TNameTable names;
  const TKeptReading reading = ReadShapes(project, names);
  const std::string good = EncodeRecord(reading, names);
  // Records made sound in every way but one, checksum and all.
  auto made = [&](auto change) {
    TKeptReading bad = reading;
    change(bad.index);
    return EncodeRecord(bad, names);
  };
  struct Case {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"the header alone", good.substr(0, 28)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte more", good + "x"},
      {"a byte changed",
       [&] {
         std::string b = good;
         b[b.size() / 2] ^= 0x20;
         return b;
       }()},
      {"not ours",
       "\x7F"
       "ELF\x02\x01\x01" +
           std::string(200, '\0')},
      {"another version",
       [&] {
         std::string b = good;
         b[8] ^= 1;
         return b;
       }()},
      {"a scope outside", made([](TUnitIndex& x) { x.decls[3].scope = 9999; })},
      {"a scope its own parent", made([](TUnitIndex& x) {
         x.scopes.back().parent = x.scopes.size() - 1;
       })},
      {"a routine's scope without its routine", made([](TUnitIndex& x) {
         for (TScope& s : x.scopes) {
           if (s.kind == TScopeKind::kRoutine) s.owner = kNone;
         }
       })},
      {"a file outside",
       made([](TUnitIndex& x) { x.steps[0].place.file = 7; })},
      {"a chain past the steps",
       made([](TUnitIndex& x) { x.chains.back().count = 1000000; })},
      {"an enumeration past the declarations", made([](TUnitIndex& x) {
         for (TTypeNode& t : x.types) {
           if (t.kind == TTypeKind::kEnum) t.b = 1000000;
         }
       })},
      {"a named type without its chain", made([](TUnitIndex& x) {
         for (TTypeNode& t : x.types) {
           if (t.kind == TTypeKind::kNamed) t.a = kNone;
         }
       })},
      {"a class without its scope of members", made([](TUnitIndex& x) {
         for (TTypeNode& t : x.types) {
           if (t.kind == TTypeKind::kStruct) t.a = kNone;
         }
       })},
      {"arguments past the list", made([](TUnitIndex& x) {
         for (TStep& s : x.steps) {
           if (s.kind == TStepKind::kCall && s.args != kNone) s.count = 60000;
         }
       })},
  };
  for (const Case& c : cases) {
    TNameTable other;
    TKeptReading back;
    EXPECT_FALSE(DecodeRecord(c.bytes, other, &back)) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
