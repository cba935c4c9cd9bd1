#include "cli/replace_command.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "cli/testing/units_fixture.h"
#include "platform/file_system.h"
#include "platform/testing/file_system_wrapper.h"

namespace tarnwick {
namespace {

class ReplaceCommandTest : public TUnitsFixture {
 protected:
  struct TResult {
    int code;
    std::string out;
    std::string err;
  };
  TResult Replace(const TReplaceRequest& request,
                  const std::string& answers = "") {
    TCapture in(answers), out, err;
    int code = ReplaceOccurrences(request, kSearchPath,
                                  {in.get(), out.get(), err.get()});
    return {code, out.Text(), err.Text()};
  }
  static TReplaceRequest All(std::string find, std::string replace) {
    TReplaceRequest request;
    request.find = std::move(find);
    request.replace = std::move(replace);
    request.all = true;
    return request;
  }
};

TEST_F(ReplaceCommandTest, AllChangesOnlyTheOccurrences) {
  struct Case {
    const char* label;
    TReplaceRequest request;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"one byte by five, CR LF kept", All(";", ";;;;;"), "a;b;\r\nc\r\n;\r\n",
       "a;;;;;b;\r\nc\r\n;;;;;\r\n"},
      {"five bytes by one, lone CR and LF kept", All("BEGIN", "{"),
       "begin end\rx begin\nBegin", "{ end\rx {\n{"},
      {"match case",
       [] {
         TReplaceRequest r = All("Ab", "X");
         r.match_case = true;
         return r;
       }(),
       "ab Ab\nAb\n", "ab X\nX\n"},
      {"8-bit bytes around kept", All("q", "\xE9"), "\xFFq\xC9\n",
       "\xFF\xE9\xC9\n"},
      {"a line break in the replacement", All("-", "\r\n"), "a-b\r\n",
       "a\r\nb\r\n"},
      {"NUL ends the search, not the file", All("x", "y"),
       std::string("x\0x\n", 4), std::string("y\0x\n", 4)},
  };
  for (const auto& c : cases) {
    Write("u.pas", c.before);
    SetUnits({"U"});
    TResult r = Replace(c.request);
    EXPECT_EQ(r.code, 0) << c.label << ": " << r.err;
    EXPECT_EQ(Read("u.pas"), c.after) << c.label;
  }
}

TEST_F(ReplaceCommandTest, ReplacesAFileReachedTwiceOnlyOnce) {
  Write("u.pas", "ab\nab\n");
  Write("v.pas", "ab\n");
  SetUnits({"U", "V", "u", "U"});
  TResult r = Replace(All("a", "aa"));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Read("u.pas"), "aab\naab\n");
  EXPECT_EQ(Read("v.pas"), "aab\n");
  EXPECT_EQ(r.out, "3 occurrences replaced, 0 skipped, 2 files changed\n");
}

TEST_F(ReplaceCommandTest, DryRunPrintsADiffAndChangesNothing) {
  Write("u.pas", "1\r\n2\r\nold\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  Write("v.pas", "nothing\n");
  SetUnits({"U", "V"});
  TReplaceRequest request;
  request.find = "OLD";
  request.replace = "new\nline";
  request.dry_run = true;
  TResult r = Replace(request);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "--- " + Host("u.pas") + "\n+++ " + Host("u.pas") +
                       "\n@@ -1,6 +1,7 @@\n 1\r\n 2\r\n-old\r\n+new\n"
                       "+line\r\n 4\r\n 5\r\n 6\r\n");
  EXPECT_EQ(r.err,
            "1 occurrence would be replaced, 0 skipped, 1 file would change\n");
  EXPECT_EQ(Read("u.pas"), "1\r\n2\r\nold\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

TEST_F(ReplaceCommandTest, AsksForEachOccurrence) {
  struct Case {
    const char* label;
    std::string answers;
    std::string after;
    std::string summary;
    int questions;
  };
  const Case cases[] = {
      {"yes, no, yes, no", "y\nn\nY\nno\n", "X\na\nX\na\n",
       "2 occurrences replaced, 2 skipped, 1 file changed\n", 4},
      {"all from the second on", "n\na\n", "a\nX\nX\nX\n",
       "3 occurrences replaced, 1 skipped, 1 file changed\n", 2},
      {"quit keeps what was chosen", "y\nq\n", "X\na\na\na\n",
       "1 occurrence replaced, 1 skipped, 1 file changed\n", 2},
      {"an unknown answer asks again", "what\ny\nn\nn\nn\n", "X\na\na\na\n",
       "1 occurrence replaced, 3 skipped, 1 file changed\n", 5},
      {"end of input quits", "n\n", "a\na\na\na\n",
       "0 occurrences replaced, 2 skipped, 0 files changed\n", 2},
  };
  for (const auto& c : cases) {
    Write("u.pas", "a\na\na\na\n");
    SetUnits({"U"});
    TReplaceRequest request;
    request.find = "a";
    request.replace = "X";
    TResult r = Replace(request, c.answers);
    EXPECT_EQ(r.code, 0) << c.label;
    EXPECT_EQ(Read("u.pas"), c.after) << c.label;
    EXPECT_EQ(r.out, c.summary) << c.label;
    size_t questions = 0;
    for (size_t at = 0;
         (at = r.err.find("Replace this occurrence?", at)) != std::string::npos;
         ++at) {
      ++questions;
    }
    EXPECT_EQ(questions, static_cast<size_t>(c.questions)) << c.label;
    EXPECT_NE(r.err.find(Host("u.pas") + ":1:1:a\n"), std::string::npos)
        << c.label;
  }
}

TEST_F(ReplaceCommandTest, AnUnwritableFileIsReportedAndTheRunGoesOn) {
  Write("u.pas", "a\r\n");
  Write("v.pas", "a\r\n");
  Write("w.pas", "a\r\n");
  SetUnits({"U", "V", "W"});
  TFileSystemWrapper fs(FileSystem());
  fs.FailWritesOf("C:\\P\\V.PAS");
  TScopedFileSystem scoped(&fs);
  TResult r = Replace(All("a", "b"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "tarnwick: " + Host("v.pas") + ": No space left on device\n");
  EXPECT_EQ(r.out, "2 occurrences replaced, 1 skipped, 2 files changed\n");
  EXPECT_EQ(Read("u.pas"), "b\r\n");
  EXPECT_EQ(Read("v.pas"), "a\r\n");
  EXPECT_EQ(Read("w.pas"), "b\r\n");
  EXPECT_EQ(fs.writes, 3);  // each file once
}

TEST_F(ReplaceCommandTest, ASearchErrorStillWritesWhatWasChosen) {
  Write("u.pas", "a\n");
  SetUnits({"U", "GONE"});
  TResult r = Replace(All("a", "b"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(
      r.err,
      "tarnwick: Cannot open file (the unit GONE is in no folder of the search "
      "path)\n");
  EXPECT_EQ(Read("u.pas"), "b\n");
  EXPECT_EQ(r.out, "1 occurrence replaced, 0 skipped, 1 file changed\n");
}

TEST_F(ReplaceCommandTest, NothingFoundChangesNothing) {
  Write("u.pas", "a\n");
  SetUnits({"U"});
  TResult r = Replace(All("zz", "b"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "0 occurrences replaced, 0 skipped, 0 files changed\n");
  EXPECT_EQ(Read("u.pas"), "a\n");
}

}  // namespace
}  // namespace tarnwick
