// The `tarnwick.find` command's parts: its arguments read or refused, and
// one file's occurrences with their ranges in the agreed encoding.
#include "lsp/project_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/server.h"

namespace tarnwick {
namespace {

// "LINE:CHAR-LINE:CHAR LINE TEXT" for each occurrence.
std::vector<std::string> Found(const TProjectFindRequest& request,
                               const std::string& text,
                               TPositionEncoding encoding) {
  json found = json::array();
  AppendOccurrences(request, "file:///p/A.pas", text, encoding, &found);
  std::vector<std::string> lines;
  for (const json& one : found) {
    EXPECT_EQ(one["uri"], "file:///p/A.pas");
    const json& r = one["range"];
    lines.push_back(
        r["start"]["line"].dump() + ":" + r["start"]["character"].dump() + "-" +
        r["end"]["line"].dump() + ":" + r["end"]["character"].dump() + " " +
        one["line"].get<std::string>());
  }
  return lines;
}

TEST(ProjectFind, FindsEveryOccurrenceWithItsRange) {
  const auto utf16 = TPositionEncoding::kUtf16;
  const auto utf8 = TPositionEncoding::kUtf8;
  struct Case {
    const char* label;
    TProjectFindRequest request;
    std::string text;
    TPositionEncoding encoding;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"every one in a line, letter case ignored",
       {"total"},
       "Total := total + TOTAL;\n",
       utf16,
       {"0:0-0:5 Total := total + TOTAL;", "0:9-0:14 Total := total + TOTAL;",
        "0:17-0:22 Total := total + TOTAL;"}},
      {"letter case kept",
       {"Total", true},
       "total\r\n  Total := 1;\r\n",
       utf16,
       {"1:2-1:7   Total := 1;"}},
      {"whole words only",
       {"Run", false, true},
       "Run; Runner; RUN\n",
       utf16,
       {"0:0-0:3 Run; Runner; RUN", "0:13-0:16 Run; Runner; RUN"}},
      {"after a character outside the BMP, in UTF-16",
       {"x"},
       "{\xF0\x9F\x98\x80} x\n",
       utf16,
       {"0:5-0:6 {\xF0\x9F\x98\x80} x"}},
      {"the same in UTF-8",
       {"x"},
       "{\xF0\x9F\x98\x80} x\n",
       utf8,
       {"0:7-0:8 {\xF0\x9F\x98\x80} x"}},
      {"a Windows-1252 line, one character a byte",
       {"caf\xC3\xA9"},
       "{ caf\xE9 } x := 1;\n",
       utf16,
       {"0:2-0:6 { caf\xE9 } x := 1;"}},
      {"nothing", {"absent"}, "unit A;\n", utf16, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Found(c.request, c.text, c.encoding), c.want) << c.label;
  }
}

TEST(ProjectFind, BadArgumentsAreRefusedWithWhatIsWrong) {
  struct Case {
    const char* label;
    json arguments;
    std::string message;
  };
  const Case cases[] = {
      {"none", json::array(),
       "tarnwick.find needs an object with the text to find"},
      {"not an object", json::array({"x"}),
       "tarnwick.find needs an object with the text to find"},
      {"no text", json::array({json::object()}),
       "tarnwick.find needs a text to find"},
      {"an empty text", json::array({json::object({{"text", ""}})}),
       "tarnwick.find needs a text to find"},
      {"a flag of the wrong kind",
       json::array({json::object({{"text", "x"}, {"word", "yes"}})}),
       "tarnwick.find: \"word\" must be true or false"},
  };
  for (const Case& c : cases) {
    try {
      ReadProjectFindArguments(c.arguments);
      ADD_FAILURE() << c.label << ": taken";
    } catch (const TRpcFailure& e) {
      EXPECT_EQ(e.code, kInvalidParams) << c.label;
      EXPECT_EQ(std::string(e.what()), c.message) << c.label;
    }
  }
  const TProjectFindRequest request =
      ReadProjectFindArguments(json::array({json::object(
          {{"text", "-1"}, {"matchCase", true}, {"word", nullptr}})}));
  EXPECT_EQ(request.text, "-1");
  EXPECT_TRUE(request.match_case);
  EXPECT_FALSE(request.word);
}

}  // namespace
}  // namespace tarnwick
