// Replacing typed (UTF-8) text in files of either encoding: the text found
// in each line's own encoding, and the replacement written in the file's.
#include <gtest/gtest.h>

#include "cli/replace_command.h"
#include "cli/testing/units_fixture.h"

namespace tarnwick {
namespace {

class ReplaceEncodingTest : public TUnitsFixture {};

TEST_F(ReplaceEncodingTest, WritesTheReplacementInTheFilesEncoding) {
  struct TCase {
    const char* label;
    const char* find;
    const char* replace;
    std::string before;
    std::string after;  // unchanged when the replacement is refused
    int code;
    const char* summary;
  };
  const TCase kCases[] = {
      {"UTF-8 file", "caf\xC3\xA9", "th\xC3\xA9", "x := caf\xC3\xA9;\n",
       "x := th\xC3\xA9;\n", 0,
       "1 occurrence replaced, 0 skipped, 1 file changed\n"},
      {"Windows-1252 file: é found as E9, è written as E8", "caf\xC3\xA9",
       "caf\xC3\xA8", "x := caf\xE9; { \xFF }\r\n",
       "x := caf\xE8; { \xFF }\r\n", 0,
       "1 occurrence replaced, 0 skipped, 1 file changed\n"},
      {"Windows-1252 file, ASCII found, é written as E9", "TODO",
       "r\xC3\xA9vis\xC3\xA9", "{ TODO } \xFF\nTODO\n",
       "{ r\xE9vis\xE9 } \xFF\nr\xE9vis\xE9\n", 0,
       "2 occurrences replaced, 0 skipped, 1 file changed\n"},
      {"Windows-1252 cannot hold Ω: nothing written", "TODO", "\xCE\xA9",
       "{ TODO } \xFF\nTODO\n", "{ TODO } \xFF\nTODO\n", 1,
       "0 occurrences replaced, 2 skipped, 0 files changed\n"},
      {"ASCII in ASCII, as before", "Old", "New", "Old old\n", "New old\n", 0,
       "1 occurrence replaced, 0 skipped, 1 file changed\n"},
  };
  for (const TCase& c : kCases) {
    Write("u.pas", c.before);
    SetUnits({"U"});
    TReplaceRequest request;
    request.find = c.find;
    request.replace = c.replace;
    request.all = true;
    request.match_case = true;
    TCapture in(""), out, err;
    int code = ReplaceOccurrences(request, kSearchPath,
                                  {in.get(), out.get(), err.get()});
    std::string errors = err.Text();
    EXPECT_EQ(code, c.code) << c.label << ": " << errors;
    EXPECT_EQ(Read("u.pas"), c.after) << c.label;
    EXPECT_EQ(out.Text(), c.summary) << c.label;
    if (c.code != 0) {
      EXPECT_NE(errors.find("has no Windows-1252 form"), std::string::npos)
          << c.label << ": " << errors;
    }
  }
}

}  // namespace
}  // namespace tarnwick
