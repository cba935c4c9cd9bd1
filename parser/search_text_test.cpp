#include "parser/search_text.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/text_list.h"
#include "platform/upcase.h"

namespace tarnwick {
namespace {

// The search done the slow, literal way: cut into lines, then test each
// line by itself, upper-casing each line by its own reading.
std::optional<std::pair<int64_t, size_t>> LineByLine(const std::string& text,
                                                     std::string find_text,
                                                     bool match_case,
                                                     int64_t from_line) {
  std::vector<std::string> lines = SplitTextLines(text);
  if (find_text.empty()) return std::nullopt;
  if (!match_case) UpperCaseInPlace(find_text);
  for (int64_t j = from_line; j < static_cast<int64_t>(lines.size()); ++j) {
    std::string line = lines[j];
    if (!match_case) UpperCaseInPlace(line);
    size_t at = line.find(find_text);
    if (at != std::string::npos) return std::make_pair(j, at);
  }
  return std::nullopt;
}

TEST(CountLineBreaks, AgreesWithTheLineRule) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', '\r', '\n', 'b', '\r', '\n', 'x'};
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 70, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    size_t lines = SplitTextLines(text).size();
    bool open_last =
        !text.empty() && text.back() != '\r' && text.back() != '\n';
    ASSERT_EQ(CountLineBreaks(text) + (open_last ? 1 : 0), lines)
        << "text of " << text.size() << " bytes, round " << round;
    ASSERT_EQ(TSearchText(text).LineCount(), static_cast<int64_t>(lines));
  }
}

// Every place the text occurs is a candidate, wherever it falls against
// the blocks the scan tests at once; over filler that holds none of the
// text's two rarest bytes (each once in it), nothing else is.
TEST(TCandidateScan, StopsAtEveryOccurrenceAndOnlyThere) {
  const std::string filler = "begin a := b + c; end;\r\n";
  struct Case {
    const char* label;
    const char* find_text;  // upper-cased: the scans ignore case
    const char* written;    // as it stands in the text
    std::vector<size_t> at;
    size_t size;
  };
  const Case cases[] = {
      {"at the start", "ZQ_NOT_THERE", "zq_not_there", {0}, 200},
      {"in the first block", "ZQ_NOT_THERE", "Zq_Not_There", {9}, 200},
      {"across a 16 edge", "ZQ_NOT_THERE", "ZQ_NOT_THERE", {10}, 200},
      {"across a 32 edge", "ZQ_NOT_THERE", "zq_not_there", {25}, 200},
      {"past 64", "ZQ_NOT_THERE", "zq_not_there", {63, 97, 131}, 300},
      {"at the very end", "ZQ_NOT_THERE", "zq_not_there", {188}, 200},
      {"short text", "ZQ_NOT_THERE", "zq_not_there", {3}, 40},
      {"two letters", "QX", "qX", {0, 31, 33, 64, 95, 198}, 200},
  };
  for (const Case& c : cases) {
    std::string text;
    while (text.size() < c.size) text += filler;
    text.resize(c.size);
    const std::string written = c.written;
    for (size_t at : c.at) text.replace(at, written.size(), written);
    const TCandidateScan scan(c.find_text, false);
    ASSERT_TRUE(scan.Usable()) << c.label;
    std::vector<size_t> found;
    for (size_t at = scan.Next(text, 0); at != std::string::npos;
         at = scan.Next(text, at + 1)) {
      found.push_back(at);
    }
    EXPECT_EQ(found, c.at) << c.label;
    // From every start, the next candidate is the first one at or after it.
    for (size_t from = 0; from <= text.size(); ++from) {
      size_t want = std::string::npos;
      for (size_t at : c.at) {
        if (at >= from) {
          want = at;
          break;
        }
      }
      ASSERT_EQ(scan.Next(text, from), want) << c.label << " from " << from;
    }
  }
}

TEST(TSearchText, FindsWhatALineByLineSearchFinds) {
  std::mt19937 random(11);
  // Small alphabets give many hits, line breaks of every kind, letters of
  // both cases, and UTF-8 and Windows-1252 letters whose upper case is
  // another byte sequence of the same length.
  const std::vector<std::string> pieces = {
      "a",        "A",        "b",    "\r",   "\n", "\r\n",
      "\xC3\xA9", "\xC3\x89", "\xE9", "\xC9", "ab", "Ab"};
  const std::vector<std::string> finds = {"a",
                                          "ab",
                                          "AB",
                                          "\xC3\xA9",
                                          "\xE9",
                                          "b\xC3\xA9",
                                          "",
                                          "a\nb",
                                          "bA",
                                          "aBa",
                                          "b\xE9"
                                          "a"};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    // Every tenth text is long enough for the sixteen-byte scans.
    int pieces_count = random() % (round % 10 == 0 ? 300 : 30);
    for (int k = 0; k < pieces_count; ++k)
      text += pieces[random() % pieces.size()];
    TSearchText search(text);
    for (const std::string& find : finds) {
      for (bool match_case : {true, false}) {
        std::string wanted = find;
        if (!match_case) UpperCaseInPlace(wanted);
        // Going on from the line after each hit, as the cursor does.
        int64_t from = random() % 3;
        for (;;) {
          auto want = LineByLine(text, find, match_case, from);
          auto got = search.Find(wanted, match_case, from);
          ASSERT_EQ(got.has_value(), want.has_value())
              << "round " << round << " find '" << find << "' from " << from;
          if (!got) break;
          ASSERT_EQ(got->line, want->first) << "round " << round;
          ASSERT_EQ(got->offset - got->line_start, want->second)
              << "round " << round;
          ASSERT_EQ(
              text.substr(got->line_start, got->line_end - got->line_start),
              SplitTextLines(text)[got->line])
              << "round " << round;
          from = got->line + 1;
        }
      }
    }
  }
}

TEST(TSearchText, EndsAtNulAndGoesBackForAnEarlierLine) {
  TSearchText search(std::string("one\r\ntwo\nthree\0four two\n", 24));
  EXPECT_EQ(search.LineCount(), 3);
  auto hit = search.Find("three", true, 2);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->line, 2);
  EXPECT_FALSE(search.Find("four", true, 0));
  // A find text with a NUL can never match, in either mode.
  for (bool match_case : {true, false}) {
    EXPECT_FALSE(search.Find(std::string("TWO\0", 4), match_case, 0));
  }
  // After a hit on a later line, an earlier start line still works.
  hit = search.Find("two", true, 0);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->line, 1);
  EXPECT_EQ(hit->offset, 5u);
  EXPECT_FALSE(search.Find("one", true, 7));
}

}  // namespace
}  // namespace tarnwick
