#include "symbols/portable_names.h"

#include <gtest/gtest.h>

#include "symbols/index_codec.h"
#include "symbols/parse_unit.h"
#include "symbols/testing/mem_project.h"

namespace tarnwick {
namespace {

// Every kind of name a unit's index holds: declarations, uses, steps, a
// string[n] type and a member's type, and overloads told apart by their
// parameters' types.
constexpr const char* kUnit =
    "unit U; {$mode objfpc}\n"
    "interface\n"
    "uses SysUtils, Classes;\n"
    "type\n"
    "  TShort = string[20];\n"
    "  TFoo = class(TObject)\n"
    "    FItems: TList;\n"
    "    procedure Add(Item: TShort); overload;\n"
    "    procedure Add(Item: TFoo; const Text: AnsiString); overload;\n"
    "    property Items: TList read FItems;\n"
    "  end;\n"
    "implementation\n"
    "procedure TFoo.Add(Item: TShort); begin FItems.Add(nil); end;\n"
    "procedure TFoo.Add(Item: TFoo; const Text: AnsiString);\n"
    "var Count: Integer;\n"
    "begin Count := Items.Count; Exception.Create(Text); end;\n"
    "end.\n";

// The record of `index`: names written as their spellings, so two
// records are equal when the indexes are, whatever their tables number.
std::string RecordOf(const TUnitIndex& index, const TNameTable& names) {
  TKeptReading kept;
  kept.index = index;
  return EncodeRecord(kept, names);
}

TUnitIndex Read(TMemProject& project, TNameTable& names) {
  auto source = project.Sources().Open(TMemProject::Path("u.pas"), {});
  return ParseUnit(*source, names, {});
}

// A table that numbers the unit's names otherwise than a fresh one.
void Crowd(TNameTable* names, const std::string& prefix) {
  for (int i = 0; i < 300; ++i) names->Intern(prefix + std::to_string(i));
  names->Intern("TLIST");
  names->Intern("COUNT");
}

TEST(PortableNamesTest, AnIndexMovedToAnotherTableIsTheSameIndex) {
  TMemProject project;
  project.Add("u.pas", kUnit);
  TNameTable fresh;
  const std::string expected = RecordOf(Read(project, fresh), fresh);

  TNameTable helper;
  Crowd(&helper, "HELPER");
  TUnitIndex index = Read(project, helper);
  TNameSpellings spellings;
  MakePortable(helper, &index, &spellings);
  TNameTable taker;
  Crowd(&taker, "TAKER");
  ASSERT_TRUE(TakeNames(spellings, taker, &index));
  EXPECT_EQ(RecordOf(index, taker), expected);
  // Its table of names finds declarations by the taker's numbers.
  const TName foo = taker.Find("TFOO");
  ASSERT_NE(foo, kNoName);
  EXPECT_NE(index.Find(index.interface_scope, foo), kNone);
}

TEST(PortableNamesTest, ScratchServesOneTableCallAfterCall) {
  // Two units into one helper table, one scratch: the second's names
  // must not keep the numbers the first gave them.
  TMemProject project;
  project.Add("u.pas", kUnit);
  project.Add("v.pas",
              "unit V; interface uses Classes;\n"
              "type TBar = class FItems: TList; end;\n"
              "implementation end.\n");
  TNameTable helper;
  TPortableScratch scratch;
  for (const char* file : {"u.pas", "v.pas", "u.pas"}) {
    SCOPED_TRACE(file);
    auto source = project.Sources().Open(TMemProject::Path(file), {});
    TUnitIndex index = ParseUnit(*source, helper, {});
    TNameTable fresh;
    auto again = project.Sources().Open(TMemProject::Path(file), {});
    const std::string expected = RecordOf(ParseUnit(*again, fresh, {}), fresh);
    TNameSpellings spellings;
    MakePortable(helper, &index, &spellings, &scratch);
    TNameTable taker;
    Crowd(&taker, "TAKER");
    ASSERT_TRUE(TakeNames(spellings, taker, &index));
    EXPECT_EQ(RecordOf(index, taker), expected);
  }
}

TEST(PortableNamesTest, NamesLearntOfOneTableAreNeverTakenForAnothers) {
  // Two helpers' tables give the same numbers to different names; one
  // taker learns the numbers of both, reading after reading.
  TMemProject project;
  project.Add("u.pas", kUnit);
  project.Add("v.pas",
              "unit V; interface uses Classes;\n"
              "type TBar = class FItems: TList; Total: Integer; end;\n"
              "implementation end.\n");
  TNameTable first, second;
  Crowd(&first, "FIRST");
  TNameTable taker;
  Crowd(&taker, "TAKER");
  TTakenNames taken;
  const struct {
    const char* file;
    TNameTable* helper;
  } kReadings[] = {
      {"u.pas", &first}, {"v.pas", &second}, {"u.pas", &second},
      {"v.pas", &first}, {"u.pas", &first},
  };
  for (const auto& reading : kReadings) {
    SCOPED_TRACE(reading.file);
    auto source = project.Sources().Open(TMemProject::Path(reading.file), {});
    TUnitIndex index = ParseUnit(*source, *reading.helper, {});
    TNameTable fresh;
    auto again = project.Sources().Open(TMemProject::Path(reading.file), {});
    const std::string expected = RecordOf(ParseUnit(*again, fresh, {}), fresh);
    TNameSpellings spellings;
    MakePortable(*reading.helper, &index, &spellings);
    ASSERT_TRUE(TakeNames(spellings, taker, &index, &taken));
    EXPECT_EQ(RecordOf(index, taker), expected);
  }
  EXPECT_EQ(taken.size(), 2u);
}

TEST(PortableNamesTest, AReadingIsTheSameWhateverTableItIsReadInto) {
  // Overloads are matched between units by their parameters' types, so a
  // routine's signature must not depend on how a table numbers names.
  TMemProject project;
  project.Add("u.pas", kUnit);
  TNameTable a, b;
  Crowd(&b, "OTHER");
  const TUnitIndex x = Read(project, a);
  const TUnitIndex y = Read(project, b);
  ASSERT_EQ(x.decls.size(), y.decls.size());
  for (size_t i = 0; i < x.decls.size(); ++i)
    EXPECT_EQ(x.decls[i].signature, y.decls[i].signature) << i;
  EXPECT_EQ(RecordOf(x, a), RecordOf(y, b));
}

TEST(PortableNamesTest, ANumberBeyondTheSpellingsIsRefused) {
  TMemProject project;
  project.Add("u.pas", kUnit);
  TNameTable names;
  TUnitIndex index = Read(project, names);
  TNameSpellings spellings;
  MakePortable(names, &index, &spellings);
  ASSERT_GT(spellings.size(), 1u);
  spellings.ends.pop_back();
  TNameTable taker;
  EXPECT_FALSE(TakeNames(spellings, taker, &index));
}

}  // namespace
}  // namespace tarnwick
