#include "cli/find_command.h"

#include <gtest/gtest.h>

#include "cli/testing/units_fixture.h"

namespace tarnwick {
namespace {

class FindCommandTest : public TUnitsFixture {
 protected:
  struct TResult {
    int code;
    std::string out;
    std::string err;
  };
  TResult Find(const std::string& text, bool match_case) {
    TCapture out, err;
    int code =
        PrintOccurrences(text, match_case, kSearchPath, out.get(), err.get());
    return {code, out.Text(), err.Text()};
  }
};

TEST_F(FindCommandTest, PrintsEveryOccurrenceInSearchOrder) {
  Write("b.pas", "x\r\nBegin begin\r\n\r\nend begin\n");
  Write("a.pas", "begin\rcr\rbegin");
  Write("P.dpr", "nothing here\n");
  SetUnits({"B", "P", "A"});
  TResult r = Find("begin", false);
  EXPECT_EQ(r.code, 0);
  // Units in list order; one occurrence a line, the first.
  EXPECT_EQ(r.out, Host("b.pas") + ":2:1:Begin begin\n" + Host("b.pas") +
                       ":4:5:end begin\n" + Host("a.pas") + ":1:1:begin\n" +
                       Host("a.pas") + ":3:1:begin\n");
  EXPECT_EQ(r.err, "");

  TResult exact = Find("begin", true);
  EXPECT_EQ(exact.out, Host("b.pas") + ":2:7:Begin begin\n" + Host("b.pas") +
                           ":4:5:end begin\n" + Host("a.pas") + ":1:1:begin\n" +
                           Host("a.pas") + ":3:1:begin\n");
}

TEST_F(FindCommandTest, ExitCodes) {
  Write("a.pas", "alpha\n");
  SetUnits({"A"});
  struct Case {
    const char* label;
    const char* text;
    bool match_case;
    int code;
  };
  const Case cases[] = {
      {"found", "LPH", false, 0},
      {"not found with match case", "LPH", true, 1},
      {"longer than any line", "alphabet soup", false, 1},
      {"holds a line break", "alpha\n", false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Find(c.text, c.match_case).code, c.code) << c.label;
  }
}

TEST_F(FindCommandTest, StopsAtTheFirstErrorKeepingWhatItPrinted) {
  Write("a.pas", "hit\n");
  Write("c.pas", "hit\n");
  SetUnits({"A", "GONE", "C"});
  TResult r = Find("hit", false);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out, Host("a.pas") + ":1:1:hit\n");
  // The unit does not resolve: the search names the empty file name.
  EXPECT_EQ(
      r.err,
      "tarnwick: Cannot open file (the unit GONE is in no folder of the search "
      "path)\n");

  std::filesystem::create_directories(Host("gone.pas"));  // a folder
  Write("gone.dpr", "hit\n");
  TResult dpr = Find("hit", false);
  EXPECT_EQ(dpr.code, 0) << dpr.err;
  EXPECT_EQ(dpr.out, Host("a.pas") + ":1:1:hit\n" + Host("gone.dpr") +
                         ":1:1:hit\n" + Host("c.pas") + ":1:1:hit\n");
}

TEST_F(FindCommandTest, BadInputNeitherCrashesNorMisplaces) {
  std::string long_line(40000, 'x');
  Write("long.pas", "a\n" + long_line + "needle" + long_line + "\n");
  Write("bin.pas", std::string("\x01\xFF\xFEneedle\x80\0needle\n", 17));
  SetUnits({"LONG", "BIN"});
  TResult r = Find("NEEDLE", false);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Host("long.pas") + ":2:40001:" + long_line + "needle" +
                       long_line + "\n" + Host("bin.pas") +
                       ":1:4:\x01\xFF\xFEneedle\x80\n");
}

}  // namespace
}  // namespace tarnwick
