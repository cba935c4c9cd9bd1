#include "cli/file_edits.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ApplyEdits, ChangesOnlyTheReplacedBytes) {
  struct Case {
    const char* label;
    std::string original;
    TEditSet edits;
    std::string want;
  };
  const Case cases[] = {
      {"CR LF kept", "ab\r\ncab\r\n", {{0, 5}, 1, "a"}, "ab\r\ncab\r\n"},
      {"one byte by five",
       "x;\r\ny;\rx",
       {{0, 7}, 1, "Xylem"},
       "Xylem;\r\ny;\rXylem"},
      {"five bytes by one",
       "begin\nbegin end\n",
       {{0, 6}, 5, "B"},
       "B\nB end\n"},
      {"by nothing", "a-b\n", {{1}, 1, ""}, "ab\n"},
      {"by a line break", "a-b\r\n", {{1}, 1, "\r\n"}, "a\r\nb\r\n"},
      {"8-bit bytes and NUL untouched",
       std::string("\xE9x\0\xFF", 4),
       {{1}, 1, "\xC9"},
       std::string("\xE9\xC9\0\xFF", 4)},
      {"no edits", "same\n", {{}, 3, "zz"}, "same\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyEdits(c.original, c.edits), c.want) << c.label;
  }
}

TEST(UnifiedDiff, ShowsEachChangeWithThreeLinesOfContext) {
  struct Case {
    const char* label;
    std::string original;
    TEditSet edits;
    std::string want;
  };
  const std::string ten = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
  const Case cases[] = {
      {"one change, context cut at the start",
       ten,
       {{2}, 1, "two"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,5 +1,5 @@\n 1\n-2\n+two\n 3\n 4\n"
       " 5\n"},
      {"changes seven lines apart make two hunks",
       ten + "11\n12\n",
       {{0, 16}, 1, "x"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n"
       "@@ -6,7 +6,7 @@\n 6\n 7\n 8\n-9\n+x\n 10\n 11\n 12\n"},
      {"changes six lines apart share one hunk",
       ten,
       {{0, 14}, 1, "x"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,10 +1,10 @@\n-1\n+x\n 2\n 3\n"
       " 4\n 5\n 6\n 7\n-8\n+x\n 9\n 10\n"},
      {"adjacent lines: old lines, then new ones",
       "a\nb\nc\n",
       {{0, 2}, 1, "z"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,3 +1,3 @@\n-a\n-b\n+z\n+z\n c\n"},
      {"CR LF travels inside the lines",
       "a\r\nb\r\n",
       {{3}, 1, "B"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+B\r\n"},
      {"a replacement with a line break adds a line",
       "a-b\nc\n",
       {{1}, 1, "\n"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,2 +1,3 @@\n-a-b\n+a\n+b\n c\n"},
      {"no line break at the end",
       "x\nab",
       {{2}, 1, "A"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,2 +1,2 @@\n x\n-ab\n"
       "\\ No newline at end of file\n+Ab\n\\ No newline at end of file\n"},
      {"unchanged last line without a break",
       "a\nb",
       {{0}, 1, "A"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,2 +1,2 @@\n-a\n+A\n b\n"
       "\\ No newline at end of file\n"},
      {"the only line emptied",
       "ab",
       {{0}, 2, ""},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1 +0,0 @@\n-ab\n"
       "\\ No newline at end of file\n"},
      {"a lone CR is no line end for diff",
       "a\rb\rc\n",
       {{0, 4}, 1, "X"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1 +1 @@\n-a\rb\rc\n+X\rb\rX\n"},
      {"line numbers after a hunk that added lines",
       "a\n1\n2\n3\n4\n5\n6\n7\nb\n",
       {{0, 16}, 1, "x\ny"},
       "--- /p/a.pas\n+++ /p/a.pas\n@@ -1,4 +1,5 @@\n-a\n+x\n+y\n 1\n 2\n"
       " 3\n@@ -6,4 +7,5 @@\n 5\n 6\n 7\n-b\n+x\n+y\n"},
      {"replaced by itself: no diff", "ab\n", {{0}, 1, "a"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnifiedDiff("/p/a.pas", c.original, c.edits), c.want) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
