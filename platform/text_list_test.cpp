/*
 * Checks the line rules on tables, running every split case through both SplitTextLines and
 * ForEachTextLine and reading every joined text back. Then it checks the file functions against an
 * in-memory file system that each fixture test installs as the current one, with C:\Work as the
 * working folder. Several file tests also go through the TStringList LoadFromFile or SaveToFile
 * member and expect the same outcome.
 */
#include "platform/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/mem_file_system.h"
#include "platform/string_list.h"

namespace tarnwick {
namespace {

using namespace std::string_view_literals;
using TLines = std::vector<std::string>;

TStringList ListOf(const TLines& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

TEST(SplitTextLinesTest, Cases) {
  struct TCase {
    const char* label;
    std::string_view text;
    TLines want;
  };
  // The NUL cases use sv literals so the view keeps the bytes after the NUL; a plain const char*
  // would be cut at it by its length count.
  const TCase kCases[] = {
      {"empty text", "", {}},
      {"one line without a break", "A", {"A"}},
      {"final CR LF adds no line", "A\r\n", {"A"}},
      {"final LF adds no line", "A\n", {"A"}},
      {"final CR adds no line", "A\r", {"A"}},
      {"CR LF", "A\r\nB", {"A", "B"}},
      {"LF", "A\nB", {"A", "B"}},
      {"CR", "A\rB", {"A", "B"}},
      {"LF CR is two breaks", "A\n\rB", {"A", "", "B"}},
      {"CR CR LF is two breaks", "A\r\r\nB", {"A", "", "B"}},
      {"blank line kept", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"final blank line kept", "A\r\n\r\n", {"A", ""}},
      {"break alone is one empty line", "\r\n", {""}},
      {"two LFs are two empty lines", "\n\n", {"", ""}},
      {"blanks and tabs kept", "  A \t\r\n\t", {"  A \t", "\t"}},
      {"nul ends the text", "A\0B"sv, {"A"}},
      {"nul at the start", "\0A\r\nB"sv, {}},
      {"nul after a break", "A\r\n\0\r\nB"sv, {"A"}},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(SplitTextLines(c.text), c.want) << c.label;
    TLines each;
    ForEachTextLine(c.text,
                    [&](std::string_view line) { each.emplace_back(line); });
    EXPECT_EQ(each, c.want) << c.label << " (ForEachTextLine)";
  }
}

TEST(JoinTextLinesTest, EndsEveryLineWithCrLfAndReadsBack) {
  struct TCase {
    const char* label;
    TLines lines;
    std::string_view want;
  };
  const TCase kCases[] = {
      {"no lines", {}, ""},
      {"one line", {"A"}, "A\r\n"},
      {"one empty line", {""}, "\r\n"},
      {"blank lines inside and at the end",
       {"A", "", "B", ""},
       "A\r\n\r\nB\r\n\r\n"},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(JoinTextLines(ListOf(c.lines)), c.want) << c.label;
    // Each joined text must split back to the same lines, so a final blank line survives:
    // "A\r\n\r\nB\r\n\r\n" splits to A, "", B, "".
    EXPECT_EQ(SplitTextLines(c.want), c.lines) << c.label << " read back";
  }
}

class TextListFileTest : public ::testing::Test {
 protected:
  TextListFileTest() : fs_("C:\\Work"), scoped_(&fs_) {
    fs_.AddDir("C:\\Work");
  }

  // fs_ is declared before scoped_, so it is built before scoped_ takes its address and is
  // destroyed after scoped_ is.
  TMemFileSystem fs_;
  TScopedFileSystem scoped_;
};

TEST_F(TextListFileTest, LoadReplacesTheList) {
  // Traced: "b" ends at CR LF, "A" at LF, "c" at the first CR, and the following CR LF ends an
  // empty line, so four lines with no line for the final break.
  fs_.AddFile("C:\\Work\\Units.txt", "b\r\nA\nc\r\r\n");
  TStringList list = ListOf({"old"});
  // The name is relative and differs from the stored one in case, yet it is expected to find
  // C:\Work\Units.txt.
  LoadTextList("units.TXT", list);
  EXPECT_EQ(list.ToVector(), (TLines{"b", "A", "c", ""}));
}

TEST_F(TextListFileTest, LoadIntoSortedListSorts) {
  fs_.AddFile("C:\\Work\\Units.txt", "b\r\nA\r\nB\r\na\r\n");
  TStringList accepting(true, TDuplicates::kAccept);
  LoadTextList("Units.txt", accepting);
  // Loaded in the order b, A, B, a: equal keys keep their load order, so B follows b and a follows
  // A.
  EXPECT_EQ(accepting.ToVector(), (TLines{"A", "a", "b", "B"}));
  TStringList ignoring(true, TDuplicates::kIgnore);
  ignoring.LoadFromFile("Units.txt");
  // With duplicates ignored, B and a match b and A already in the list and are dropped.
  EXPECT_EQ(ignoring.ToVector(), (TLines{"A", "b"}));
}

TEST_F(TextListFileTest, LoadFailureThrowsOpenErrorAndKeepsTheList) {
  fs_.AddUnreadableFile("C:\\Work\\Locked.txt");
  struct TCase {
    const char* label;
    std::string file_name;
  };
  const TCase kCases[] = {
      {"missing, relative name", "sub\\NoSuch.TXT"},
      {"missing, absolute name", "D:\\Other\\noSuch.txt"},
      {"unreadable", "Locked.txt"},
  };
  for (const TCase& c : kCases) {
    TStringList list = ListOf({"keep", "me"});
    try {
      LoadTextList(c.file_name, list);
      ADD_FAILURE() << c.label << ": no exception";
    } catch (const EFOpenError& e) {
      // The message carries the name as passed, not the resolved path.
      EXPECT_EQ(e.Message(), "Cannot open file " + c.file_name) << c.label;
    }
    EXPECT_EQ(list.ToVector(), (TLines{"keep", "me"})) << c.label;
    EXPECT_THROW(list.LoadFromFile(c.file_name), EFOpenError) << c.label;
  }
}

TEST_F(TextListFileTest, SaveWritesCrLfLines) {
  SaveTextList("Out.txt", ListOf({"A", "", "B"}));
  const std::string* written = fs_.Contents("C:\\Work\\Out.txt");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(*written, "A\r\n\r\nB\r\n");

  ListOf({"C"}).SaveToFile("Out.txt");
  EXPECT_EQ(*fs_.Contents("C:\\Work\\Out.txt"), "C\r\n");
}

TEST_F(TextListFileTest, SaveFailureThrowsCreateErrorAndKeepsTheOldFile) {
  fs_.AddFile("C:\\Work\\Out.txt", "old\r\n");
  // From here every write fails, which tests the failing-write path without a real disk.
  fs_.SetWritable(false);
  try {
    SaveTextList("out.TXT", ListOf({"new"}));
    ADD_FAILURE() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file out.TXT");
  }
  EXPECT_THROW(ListOf({"new"}).SaveToFile("New.txt"), EFCreateError);
  EXPECT_EQ(*fs_.Contents("C:\\Work\\Out.txt"), "old\r\n");
  // A failed save must create no file, not even an empty one.
  EXPECT_EQ(fs_.Contents("C:\\Work\\New.txt"), nullptr);
}

// Lines are bytes, not characters: nothing may be decoded, upper-cased or
// re-encoded on the way through.
TEST_F(TextListFileTest, EightBitBytesSurviveLoadAndSave) {
  std::string every_byte;
  // Byte 0 is left out because a NUL ends the text on reading, and CR and LF because they would
  // split the line.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') every_byte += static_cast<char>(b);
  }
  const TLines lines = {every_byte, "caf\xE9", "café", "\xFF\xFE", "\x80"};
  SaveTextList("Bytes.txt", ListOf(lines));
  std::string want;
  for (const std::string& line : lines) want += line + "\r\n";
  EXPECT_EQ(*fs_.Contents("C:\\Work\\Bytes.txt"), want);

  TStringList loaded;
  LoadTextList("Bytes.txt", loaded);
  EXPECT_EQ(loaded.ToVector(), lines);
  // Saving the loaded list again must give byte-for-byte the same file.
  SaveTextList("Again.txt", loaded);
  EXPECT_EQ(*fs_.Contents("C:\\Work\\Again.txt"), want);
}

}  // namespace
}  // namespace tarnwick
