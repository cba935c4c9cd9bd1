// The one pass per unit against repeated single searches from the start:
// the same occurrences, in the same order, the same error after the same
// occurrences, the same pumps and the same cursor afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/search.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "platform/mem_file_system.h"
#include "platform/progress.h"

namespace tarnwick {
namespace {

// What a way of searching did, as lines of text: each occurrence, each
// pump, the error that ended it, and the cursor at the end.
using TLog = std::vector<std::string>;

std::string Describe(const TFindRec& rec, const TFindDetail& detail) {
  return rec.FileName + ":" + std::to_string(rec.Pos.Line) + ":" +
         std::to_string(rec.Pos.Col) + ":" + std::to_string(rec.Column) + ":" +
         std::to_string(detail.offset) + ":" + detail.line;
}

class SearchAllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeParserUnit();
    UnitSearchPath = "Z:\\p";
    previous_pump_ = SetMessagePump([this] { log_.push_back("pump"); });
  }
  void TearDown() override {
    SetMessagePump(previous_pump_);
    FinalizeParserUnit();
  }
  void SetUnits(const std::vector<std::string>& names) {
    ProjectUnits->Clear();
    for (const auto& name : names) ProjectUnits->Add(name);
  }
  void End() {
    log_.push_back("cursor " + std::to_string(FindUnitIndex) + "," +
                   std::to_string(FindLineIndex));
  }

  // Up to `limit` occurrences by calls of FindInUnits, as the tool made
  // them before it had the one pass.
  TLog BySearches(std::string_view find, bool match_case, int limit) {
    log_.clear();
    FindUnitIndex = 0;
    FindLineIndex = 0;
    try {
      for (int k = 0; k < limit; ++k) {
        TFindDetail detail;
        TFindRec rec = FindInUnits(find, match_case, &detail);
        if (rec.FileName.empty()) break;
        log_.push_back(Describe(rec, detail));
      }
    } catch (const Exception& e) {
      log_.push_back(std::string("error ") + e.what());
    }
    End();
    return log_;
  }

  TLog ByOnePass(std::string_view find, bool match_case, int limit) {
    log_.clear();
    FindUnitIndex = 5;  // the pass starts from the first unit regardless
    FindLineIndex = 9;
    int visited = 0;
    try {
      ForEachMatchInUnits(find, match_case,
                          [&](const TFindRec& rec, const TFindDetail& detail) {
                            log_.push_back(Describe(rec, detail));
                            return ++visited < limit;
                          });
    } catch (const Exception& e) {
      log_.push_back(std::string("error ") + e.what());
    }
    End();
    return log_;
  }

  TMemFileSystem fs_{"Z:\\cwd"};
  TScopedFileSystem scoped_{&fs_};
  TLog log_;
  std::function<void()> previous_pump_;
};

TEST_F(SearchAllTest, OnePassMatchesRepeatedSearches) {
  fs_.AddFile("Z:\\p\\A.pas",
              "unit A;\r\nx := Foo + foo;\r\nend.\r\nFOO\r\n\r\nfoofoo");
  fs_.AddFile("Z:\\p\\B.pas", "no\nmatch\nhere\n");
  fs_.AddFile("Z:\\p\\C.dpr", "program C;\n\tfoo\rfoo\r\rFoO\n");
  fs_.AddFile("Z:\\p\\U8.pas", "Caf\xC3\xA9 caf\xC3\xA9\ncaf\xE9 \xC9\n");
  fs_.AddFile("Z:\\p\\EMPTY.pas", "");
  fs_.AddFile("Z:\\p\\NUL.pas", std::string("foo\nfoo\0foo\nfoo\n", 16));
  fs_.AddUnreadableFile("Z:\\p\\LOCKED.PAS");
  const std::vector<std::string> all = {"A", "B", "EMPTY", "C", "U8", "NUL"};
  struct TCase {
    const char* label;
    std::vector<std::string> units;
    const char* find;
    bool match_case;
    int limit;
  };
  const TCase kCases[] = {
      {"case-blind, all", all, "foo", false, 1000},
      {"match case", all, "foo", true, 1000},
      {"a text found nowhere", all, "zzz", false, 1000},
      {"UTF-8 and Windows-1252 lines", all, "CAF\xC3\x89", false, 1000},
      {"Windows-1252 byte", all, "\xE9", false, 1000},
      {"stopped after the first", all, "foo", false, 1},
      {"stopped in the middle of a unit", all, "foo", false, 4},
      {"stopped at a unit's last hit", all, "foo", false, 5},
      {"the same unit twice", {"A", "A"}, "foo", false, 1000},
      {"no units", {}, "foo", false, 1000},
      {"empty text", all, "", false, 1000},
      {"line break", all, "o\r\nx", false, 1000},
      {"a unit in no folder, after hits",
       {"A", "GONE", "C"},
       "foo",
       false,
       1000},
      {"an unreadable unit, after hits",
       {"C", "LOCKED", "A"},
       "foo",
       true,
       1000},
      {"the last unit has no hit", {"A", "B"}, "foo", false, 1000},
  };
  for (const TCase& c : kCases) {
    SetUnits(c.units);
    TLog want = BySearches(c.find, c.match_case, c.limit);
    SetUnits(c.units);
    TLog got = ByOnePass(c.find, c.match_case, c.limit);
    EXPECT_EQ(got, want) << c.label;
  }
}

// The one pass reads each unit once however many occurrences it holds.
TEST_F(SearchAllTest, ReadsEachUnitOnce) {
  fs_.AddFile("Z:\\p\\A.pas", "x\nx\nx\nx\n");
  fs_.AddFile("Z:\\p\\B.pas", "x\nx\n");
  SetUnits({"A", "B"});
  int hits = 0;
  ForEachMatchInUnits("x", true, [&](const TFindRec&, const TFindDetail&) {
    ++hits;
    return true;
  });
  EXPECT_EQ(hits, 6);
  EXPECT_EQ(fs_.ReadCount(), 2);
}

}  // namespace
}  // namespace tarnwick
