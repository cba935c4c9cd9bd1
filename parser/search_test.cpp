/*
 * Tests FindInUnits one search at a time, over an in-memory file system whose files live under
 * Z:\p. Each test sets the unit list, runs searches and checks the file, line and column reported
 * together with the cursor (FindUnitIndex, FindLineIndex) left behind. The pump hook counts each
 * message pump and can run test code inside it, such as shrinking the list or starting a nested
 * search. Other tests check how line ends are numbered, how errors leave the cursor, when a file
 * is read again, and columns too wide for the editor's field.
 */
#include "parser/search.h"

#include <gtest/gtest.h>

#include "parser/state.h"
#include "platform/errors.h"
#include "platform/mem_file_system.h"
#include "platform/progress.h"

namespace tarnwick {
namespace {

// Each test gets a fresh parser state, Z:\p as the unit search path, and a pump that counts its
// calls before running on_pump_; TearDown puts the previous pump back before finalizing.
class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeParserUnit();
    UnitSearchPath = "Z:\\p";
    previous_pump_ = SetMessagePump([this] {
      ++pumps_;
      if (on_pump_) on_pump_();
    });
  }
  void TearDown() override {
    SetMessagePump(previous_pump_);
    FinalizeParserUnit();
  }
  void SetUnits(const std::vector<std::string>& names) {
    ProjectUnits->Clear();
    for (const auto& name : names) ProjectUnits->Add(name);
    // Resetting the cursor makes each case start at the first unit's first line rather than where
    // an earlier case stopped.
    FindUnitIndex = 0;
    FindLineIndex = 0;
  }
  // One search, as "file:line:col" or "-" for none, with the cursor after.
  std::string Step(std::string_view find_text, bool match_case = false) {
    TFindRec rec = FindInUnits(find_text, match_case);
    std::string where = rec.FileName.empty()
                            ? "-"
                            : rec.FileName + ":" +
                                  std::to_string(rec.Pos.Line) + ":" +
                                  std::to_string(rec.Pos.Col);
    return where + " @" + std::to_string(FindUnitIndex) + "," +
           std::to_string(FindLineIndex);
  }

  TMemFileSystem fs_{"Z:\\cwd"};
  // Members are built in declaration order, so fs_ exists before scoped_ installs it, and scoped_
  // is destroyed first.
  TScopedFileSystem scoped_{&fs_};
  int pumps_ = 0;
  std::function<void()> on_pump_;
  std::function<void()> previous_pump_;
};

TEST_F(SearchTest, EmptyUnitListFindsNothingAndSetsLineIndexToOne) {
  // With no units the loop never runs, so j stays 0, the line index becomes 0 + 1, and nothing is
  // pumped.
  EXPECT_EQ(Step("x"), "- @0,1");
  EXPECT_EQ(pumps_, 0);
}

TEST_F(SearchTest, WalksTheUnitsAndMovesTheCursorPastEachHit) {
  fs_.AddFile("Z:\\p\\A.pas", "unit A;\r\nx := Foo + foo;\r\nend.\r\nFOO\r\n");
  fs_.AddFile("Z:\\p\\B.pas", "no\nmatch\nhere\n");
  fs_.AddFile("Z:\\p\\C.dpr", "program C;\n\tfoo\n");
  SetUnits({"A", "B", "C"});
  // Only the first of two occurrences in a line is found; a hit on the
  // last line leaves the line index at the line count; the next search
  // goes on with the next unit; running off the end leaves the last
  // unit's line count + 1; after that the cursor stays exhausted.
  const std::vector<std::string> want = {"Z:\\p\\A.PAS:2:6 @0,2",
                                         "Z:\\p\\A.PAS:4:1 @0,4",
                                         "Z:\\p\\C.DPR:2:2 @2,2",
                                         "- @3,3",
                                         "- @3,1",
                                         "- @3,1"};
  for (const auto& w : want) EXPECT_EQ(Step("foo"), w);
  // One pump after each unit left without a match: A (2nd pass), B, C.
  EXPECT_EQ(pumps_, 3);
}

TEST_F(SearchTest, MatchCaseComparesBytesAndOtherwiseUpperCases) {
  fs_.AddFile("Z:\\p\\A.pas",
              "  WriteLn(Caf\xC3\xA9);\r\n  CAF\xC3\x89 := 1;\r\n");
  fs_.AddFile("Z:\\p\\B.pas", "caf\xE9 in Windows-1252: \xC9\r\n");
  struct Case {
    const char* label;
    const char* find;
    bool match_case;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"small letters find capitals", "writeln", false, {"Z:\\p\\A.PAS:1:3"}},
      {"match case does not", "writeln", true, {}},
      {"UTF-8 letters, and the same in a Windows-1252 line",
       "caf\xC3\xA9",
       false,
       {"Z:\\p\\A.PAS:1:11", "Z:\\p\\A.PAS:2:3", "Z:\\p\\B.PAS:1:1"}},
      {"UTF-8 letters, match case", "CAF\xC3\x89", true, {"Z:\\p\\A.PAS:2:3"}},
      {"Windows-1252 line", "\xE9", false, {"Z:\\p\\B.PAS:1:4"}},
      {"empty text", "", false, {}},
      {"line break never matches", "1;\r\n", false, {}},
  };
  for (const auto& c : cases) {
    SetUnits({"A", "B"});
    std::vector<std::string> got;
    for (;;) {
      TFindRec rec = FindInUnits(c.find, c.match_case);
      if (rec.FileName.empty()) break;
      got.push_back(rec.FileName + ":" + std::to_string(rec.Pos.Line) + ":" +
                    std::to_string(rec.Pos.Col));
    }
    EXPECT_EQ(got, c.want) << c.label;
  }
}

// Typed text arrives as UTF-8; a line that is not UTF-8 is compared with
// it written in Windows-1252, and cannot match what that cannot hold.
TEST_F(SearchTest, TypedTextMeetsEachLineInItsEncoding) {
  fs_.AddFile("Z:\\p\\W.pas",
              "x := '100\x80 caf\xE9';\r\n"    // Windows-1252
              "y := '\xC3\xA9t\xC3\xA9';\r\n"  // UTF-8
              "z := 'CAF\xC9 \xE9t\xE9';\r\n"  // Windows-1252
              "w := '\xC3\xA9 \xFF';\r\n");    // Windows-1252: "Ã© ÿ"
  fs_.AddFile("Z:\\p\\U.pas", "\xCE\xA9 \xE2\x82\xAC caf\xC3\xA9\n");
  struct Case {
    const char* label;
    const char* find;
    bool match_case;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"é in both readings",
       "\xC3\xA9",
       false,
       {"Z:\\p\\W.PAS:1:15", "Z:\\p\\W.PAS:2:7", "Z:\\p\\W.PAS:3:10",
        "Z:\\p\\U.PAS:1:11"}},
      {"é with match case",
       "caf\xC3\xA9",
       true,
       {"Z:\\p\\W.PAS:1:12", "Z:\\p\\U.PAS:1:8"}},
      {"É with match case finds only the capital",
       "CAF\xC3\x89",
       true,
       {"Z:\\p\\W.PAS:3:7"}},
      {"the euro sign",
       "\xE2\x82\xAC",
       false,
       {"Z:\\p\\W.PAS:1:10", "Z:\\p\\U.PAS:1:4"}},
      {"Ω has no Windows-1252 byte", "\xCE\xA9", false, {"Z:\\p\\U.PAS:1:1"}},
      {"the UTF-8 bytes of é in a Windows-1252 line are not é",
       "\xC3\xA9",
       true,
       {"Z:\\p\\W.PAS:1:15", "Z:\\p\\W.PAS:2:7", "Z:\\p\\W.PAS:3:12",
        "Z:\\p\\U.PAS:1:11"}},
  };
  for (const auto& c : cases) {
    SetUnits({"W", "U"});
    std::vector<std::string> got;
    for (;;) {
      TFindRec rec = FindInUnits(c.find, c.match_case);
      if (rec.FileName.empty()) break;
      got.push_back(rec.FileName + ":" + std::to_string(rec.Pos.Line) + ":" +
                    std::to_string(rec.Pos.Col));
    }
    EXPECT_EQ(got, c.want) << c.label;
  }
}

TEST_F(SearchTest, NumbersLinesAlikeWhateverTheLineEnds) {
  fs_.AddFile("Z:\\p\\LF.pas", "a\nb\n\nx\n");
  fs_.AddFile("Z:\\p\\CRLF.pas", "a\r\nb\r\n\r\nx\r\n");
  fs_.AddFile("Z:\\p\\CR.pas", "a\rb\r\rx");
  SetUnits({"LF", "CRLF", "CR"});
  EXPECT_EQ(Step("x"), "Z:\\p\\LF.PAS:4:1 @0,4");
  EXPECT_EQ(Step("x"), "Z:\\p\\CRLF.PAS:4:1 @1,4");
  EXPECT_EQ(Step("x"), "Z:\\p\\CR.PAS:4:1 @2,4");
}

TEST_F(SearchTest, PrefersThePasFileToTheDpr) {
  fs_.AddFile("Z:\\p\\U.dpr", "needle\n");
  fs_.AddFile("Z:\\p\\U.pas", "none\n");
  SetUnits({"U"});
  // U.pas has one line and no needle; as the last unit its line count of 1 gives a line index of
  // 2, and nothing from U.dpr is reported.
  EXPECT_EQ(Step("needle"), "- @1,2");
}

TEST_F(SearchTest, StartLinePastTheEndCountsFromThere) {
  fs_.AddFile("Z:\\p\\A.pas", "one\ntwo\n");
  SetUnits({"A"});
  FindLineIndex = 7;
  EXPECT_EQ(Step("one"), "- @1,8");
}

TEST_F(SearchTest, ErrorsLeaveTheCursorWhereTheSearchHadWrittenIt) {
  fs_.AddFile("Z:\\p\\A.pas", "a\nb\n");
  fs_.AddUnreadableFile("Z:\\p\\LOCKED.PAS");
  struct Case {
    const char* label;
    std::vector<std::string> units;
    int start_line;
    const char* message;
    int want_line_index;
  };
  const Case cases[] = {
      {"unresolved first unit", {"GONE", "A"}, 5, "Cannot open file ", 5},
      {"unresolved after a unit without match",
       {"A", "GONE"},
       1,
       "Cannot open file ",
       0},
      {"unreadable",
       {"A", "LOCKED"},
       0,
       "Cannot open file Z:\\p\\LOCKED.PAS",
       0},
  };
  for (const auto& c : cases) {
    SetUnits(c.units);
    FindLineIndex = c.start_line;
    try {
      FindInUnits("zzz", false);
      ADD_FAILURE() << c.label << ": no error";
    } catch (const EFOpenError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.label;
    }
    // FindUnitIndex is written only after the loop, so a throw leaves it at 0. The line index
    // keeps the start value when the first unit fails, and is 0 once a unit without a match has
    // reset it.
    EXPECT_EQ(FindUnitIndex, 0) << c.label;
    EXPECT_EQ(FindLineIndex, c.want_line_index) << c.label;
  }
}

TEST_F(SearchTest, AListThatShrankInThePumpFailsWithItsIndex) {
  fs_.AddFile("Z:\\p\\A.pas", "a\n");
  SetUnits({"A", "A", "A"});
  // FindInUnits counted 3 units when it started, so once the list holds two names, index 2 is out
  // of bounds.
  on_pump_ = [] { ProjectUnits->Delete(2); };
  try {
    FindInUnits("zzz", false);
    ADD_FAILURE() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
}

TEST_F(SearchTest, ANestedSearchInThePumpDoesNotDisturbTheOuterOne) {
  fs_.AddFile("Z:\\p\\A.pas", "a\n");
  fs_.AddFile("Z:\\p\\B.pas", "b\nneedle\n");
  SetUnits({"A", "B"});
  bool nested = false;
  on_pump_ = [&] {
    if (nested) return;
    nested = true;
    EXPECT_EQ(int{FindInUnits("needle", true).Pos.Line}, 2);  // inner: B line 2
  };
  // The outer search keeps its own place and writes the cursor last.
  EXPECT_EQ(Step("needle", true), "Z:\\p\\B.PAS:2:1 @1,2");
}

TEST_F(SearchTest, RereadsAFileOnlyWhenItChanged) {
  fs_.AddFile("Z:\\p\\A.pas", "x\nx\nx\n");
  SetUnits({"A"});
  EXPECT_EQ(Step("x"), "Z:\\p\\A.PAS:1:1 @0,1");
  EXPECT_EQ(Step("x"), "Z:\\p\\A.PAS:2:1 @0,2");
  // The second step finds A's stamp unchanged and reuses the kept text. Rewriting the file changes
  // the stamp and forces a second read, and the third step resumes at line index 2, where "yx"
  // holds x at column 2.
  EXPECT_EQ(fs_.ReadCount(), 1);
  fs_.AddFile("Z:\\p\\A.pas", "x\nx\nyx\n");
  EXPECT_EQ(Step("x"), "Z:\\p\\A.PAS:3:2 @0,3");
  EXPECT_EQ(fs_.ReadCount(), 2);
}

TEST_F(SearchTest, AFailedReadLosesNoTextForTheNextRun) {
  fs_.AddFile("Z:\\p\\A.pas", "x\n");
  SetUnits({"A", "GONE"});
  EXPECT_EQ(Step("x"), "Z:\\p\\A.PAS:1:1 @0,1");
  EXPECT_THROW(FindInUnits("x", false), EFOpenError);
  FindUnitIndex = 0;
  FindLineIndex = 0;
  EXPECT_EQ(Step("x"), "Z:\\p\\A.PAS:1:1 @0,1");
}

TEST_F(SearchTest, AColumnBeyondTheEditorsFieldIsKeptApart) {
  std::string line(40000, ' ');
  line += "needle";
  fs_.AddFile("Z:\\p\\A.pas", "first\r\n" + line + "\r\n");
  SetUnits({"A"});
  TFindDetail detail;
  TFindRec rec = FindInUnits("needle", true, &detail);
  EXPECT_EQ(int{rec.Pos.Line}, 2);
  EXPECT_EQ(int{rec.Pos.Col}, 1);
  EXPECT_EQ(rec.Column, 40001);
  EXPECT_FALSE(rec.ColumnFits());
  // "first\r\n" is 7 bytes, so the needle starts at offset 7 + 40000 and column 40001. That is
  // beyond the 16-bit field, so Pos.Col falls back to 1.
  EXPECT_EQ(detail.offset, 7u + 40000u);
  EXPECT_EQ(detail.line, line);
}

}  // namespace
}  // namespace tarnwick
