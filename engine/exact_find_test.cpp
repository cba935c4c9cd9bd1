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

}  // namespace
}  // namespace tarnwick
