// FindExactMatches with typed (UTF-8) text: each line is compared in its
// own encoding, under --word and --code too.
#include "engine/exact_find.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using TRanges = std::vector<std::pair<size_t, size_t>>;

TEST(ExactFind, TypedTextMeetsEachLineInItsOwnEncoding) {
  struct TCase {
    const char* label;
    std::string text;
    std::string find;
    bool match_case, word;
    TRanges non_code;
    TRanges found;  // offset and size of each match
  };
  const TCase cases[] = {
      {"a UTF-8 line, as typed",
       "a caf\u00E9\n",
       "\u00E9",
       true,
       false,
       {},
       {{5, 2}}},
      {"a 1252 line, in 1252",
       "a caf\xE9\n",
       "\u00E9",
       true,
       false,
       {},
       {{5, 1}}},
      {"a 1252 line, ignoring case",
       "a CAF\xC9\n",
       "caf\u00E9",
       false,
       false,
       {},
       {{2, 4}}},
      // Not valid UTF-8 as a whole: the bytes of the UTF-8 form are no
      // match there.
      {"only the line's own encoding",
       "x\xE9 \xC3\xA9\n",
       "\u00E9",
       true,
       false,
       {},
       {{1, 1}}},
      {"no 1252 form: UTF-8 lines only",
       "\xE9 O\r\n\u03A9\r\n",
       "\u03A9",
       false,
       false,
       {},
       {{5, 2}}},
      {"whole words in a 1252 line",
       "caf\xE9s caf\xE9\n",
       "caf\u00E9",
       true,
       true,
       {},
       {{6, 4}}},
      {"code only in a 1252 line",
       "{ caf\xE9 } caf\xE9;\n",
       "caf\u00E9",
       true,
       false,
       {{0, 8}},
       {{9, 4}}},
      {"ASCII as before",
       "Foo foo\nx\xE9 FOO\n",
       "FOO",
       false,
       false,
       {},
       {{0, 3}, {4, 3}, {11, 3}}},
  };
  for (const TCase& c : cases) {
    TExactFindRequest request{c.find, c.match_case, c.word,
                              c.non_code.empty() ? nullptr : &c.non_code};
    TRanges found;
    for (const TExactMatch& m : FindExactMatches(c.text, request)) {
      found.emplace_back(m.offset, m.size);
    }
    EXPECT_EQ(found, c.found) << c.label;
  }
}

// Lines end where the plain find ends them: at CR LF, LF, or a lone CR
// (old Mac files), never taking the break into the line.
TEST(ExactFind, LinesEndAtCrLfLfOrALoneCr) {
  struct TCase {
    const char* label;
    std::string text;
    int64_t line, column;
    std::string line_text;
  };
  const TCase cases[] = {
      {"LF", "a\nb\nc\n  Foo;\n", 4, 3, "  Foo;"},
      {"CR LF", "a\r\nb\r\nc\r\n  Foo;\r\n", 4, 3, "  Foo;"},
      {"lone CR", "a\rb\rc\r  Foo;\r", 4, 3, "  Foo;"},
      {"LF CR is two breaks", "a\n\r  Foo;", 3, 3, "  Foo;"},
      {"mixed", "a\rb\r\nc\n  Foo;", 4, 3, "  Foo;"},
      {"no break at the end", "a\r  Foo;", 2, 3, "  Foo;"},
  };
  for (const TCase& c : cases) {
    const std::vector<TExactMatch> found =
        FindExactMatches(c.text, TExactFindRequest{"foo"});
    ASSERT_EQ(found.size(), 1u) << c.label;
    EXPECT_EQ(found[0].line, c.line) << c.label;
    EXPECT_EQ(found[0].column, c.column) << c.label;
    EXPECT_EQ(found[0].line_text, c.line_text) << c.label;
  }
}

// An ASCII text is looked for in the whole file first, and only the lines
// where it may stand are read: places must come out as a line-by-line
// reading gives them.
TEST(ExactFind, PlacesInFilesWhereFewLinesHoldTheText) {
  struct TCase {
    const char* label;
    std::string text;
    std::string find;
    bool match_case;
    std::vector<std::string> found;  // "line:column:line text"
  };
  const TCase cases[] = {
      {"none", "a\nb\nc", "zz", false, {}},
      {"lines between hits are counted",
       "x\n\n\nfoo\ny\nFOO bar foo",
       "foo",
       false,
       {"4:1:foo", "6:1:FOO bar foo", "6:9:FOO bar foo"}},
      {"CR LF lines", "a\r\nb Foo\r\nc\r\n", "FOO", false, {"2:3:b Foo"}},
      {"match case skips other spellings",
       "Foo\nfoo\nFOO",
       "foo",
       true,
       {"2:1:foo"}},
      {"a near miss on the hit's line", "fo foo", "foo", false, {"1:4:fo foo"}},
      {"past a NUL", std::string("a\0b\nfoo", 7), "foo", false, {"2:1:foo"}},
      {"at the very end, no line break",
       "ab\ncdfoo",
       "FOO",
       false,
       {"2:3:cdfoo"}},
      {"an 8-bit line, upper-cased by its own code page",
       "\xe9t\xe9 foo\n",
       "FOO",
       false,
       {"1:5:\xe9t\xe9 foo"}},
  };
  for (const TCase& c : cases) {
    TExactFindRequest request{c.find, c.match_case, false, nullptr};
    std::vector<std::string> found;
    for (const TExactMatch& m : FindExactMatches(c.text, request)) {
      found.push_back(std::to_string(m.line) + ":" + std::to_string(m.column) +
                      ":" + std::string(m.line_text));
    }
    EXPECT_EQ(found, c.found) << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
