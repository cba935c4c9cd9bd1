#include "platform/string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/upcase.h"

namespace tarnwick {
namespace {

using TLines = std::vector<std::string>;

TStringList ListOf(bool sorted, TDuplicates duplicates, const TLines& lines) {
  TStringList list(sorted, duplicates);
  for (const std::string& line : lines) list.Add(line);
  return list;
}

TEST(TStringListTest, UnsortedAddKeepsOrderAndReturnsIndex) {
  TStringList list;
  EXPECT_FALSE(list.Sorted());
  EXPECT_EQ(list.Add("b"), 0);
  EXPECT_EQ(list.Add("a"), 1);
  EXPECT_EQ(list.Add("B"), 2);
  EXPECT_EQ(list.Add(""), 3);
  EXPECT_EQ(list.ToVector(), (TLines{"b", "a", "B", ""}));
  EXPECT_EQ(list[2], "B");
}

TEST(TStringListTest, SortedOrder) {
  struct TCase {
    const char* label;
    TDuplicates duplicates;
    TLines added;
    TLines want;
  };
  const TCase kCases[] = {
      {"ignores letter case",
       TDuplicates::kAccept,
       {"b", "C", "a"},
       {"a", "b", "C"}},
      {"compares upper-cased, so letters come before underscore",
       TDuplicates::kAccept,
       {"_b", "a", "Z"},
       {"a", "Z", "_b"}},
      {"shorter prefix first",
       TDuplicates::kAccept,
       {"abc", "AB", "a"},
       {"a", "AB", "abc"}},
      {"equal strings keep the order they were added in",
       TDuplicates::kAccept,
       {"abc", "x", "ABC", "Abc", "a"},
       {"a", "abc", "ABC", "Abc", "x"}},
      {"bytes compare unsigned",
       TDuplicates::kAccept,
       {"\xE9t\xE9", "z", "é"},
       {"z", "é", "\xE9t\xE9"}},
      {"non-ASCII letters ignore case",
       TDuplicates::kAccept,
       {"éc", "ÉB", "éa"},
       {"éa", "ÉB", "éc"}},
      {"ignored duplicates keep the first spelling",
       TDuplicates::kIgnore,
       {"Abc", "x", "ABC", "abc", "X", "b"},
       {"Abc", "b", "x"}},
      {"ignored duplicates across scripts",
       TDuplicates::kIgnore,
       {"été", "ÉTÉ", "caf\xE9", "CAF\xC9"},
       {"caf\xE9", "été"}},
      {"accepted duplicates all kept",
       TDuplicates::kAccept,
       {"x", "X", "x"},
       {"x", "X", "x"}},
  };
  for (const TCase& c : kCases) {
    TStringList list = ListOf(true, c.duplicates, c.added);
    EXPECT_TRUE(list.Sorted()) << c.label;
    EXPECT_EQ(list.ToVector(), c.want) << c.label;
  }
}

TEST(TStringListTest, SortedAddReturnsItsPlaceOrMinusOneWhenIgnored) {
  TStringList list(true, TDuplicates::kIgnore);
  EXPECT_EQ(list.Add("m"), 0);
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add("z"), 2);
  EXPECT_EQ(list.Add("n"), 2);
  EXPECT_EQ(list.Add("M"), -1);
  EXPECT_EQ(list.ToVector(), (TLines{"a", "m", "n", "z"}));

  TStringList accepting(true, TDuplicates::kAccept);
  accepting.Add("m");
  EXPECT_EQ(accepting.Add("M"), 1);  // after its equal
}

// The duplicates policy belongs to the sorted mode alone.
TEST(TStringListTest, UnsortedListKeepsDuplicatesWhateverThePolicy) {
  TStringList list = ListOf(false, TDuplicates::kIgnore, {"a", "A", "a"});
  EXPECT_EQ(list.ToVector(), (TLines{"a", "A", "a"}));
}

TEST(TStringListTest, IndexOf) {
  struct TCase {
    const char* label;
    bool sorted;
    TLines added;
    std::string sought;
    int want;
  };
  const TCase kCases[] = {
      {"unsorted, first match ignoring case",
       false,
       {"x", "Foo", "foo"},
       "FOO",
       1},
      {"unsorted, missing", false, {"x", "Foo"}, "Fo", -1},
      {"unsorted, empty list", false, {}, "", -1},
      {"unsorted, empty string", false, {"a", ""}, "", 1},
      {"unsorted, non-ASCII ignoring case", false, {"a", "Été"}, "éTÉ", 1},
      {"sorted, first of equal run", true, {"c", "B", "a", "b", "B"}, "b", 1},
      {"sorted, first item", true, {"c", "b", "a"}, "A", 0},
      {"sorted, last item", true, {"c", "b", "a"}, "C", 2},
      {"sorted, between items", true, {"c", "a"}, "b", -1},
      {"sorted, past the end", true, {"c", "a"}, "d", -1},
      {"sorted, before the start", true, {"c", "b"}, "a", -1},
      {"sorted, 1252 ignoring case", true, {"z", "caf\xE9"}, "CAF\xC9", 0},
  };
  for (const TCase& c : kCases) {
    TStringList list = ListOf(c.sorted, TDuplicates::kAccept, c.added);
    EXPECT_EQ(list.IndexOf(c.sought), c.want) << c.label;
  }
}

// The binary search must find every string of a larger list at the first
// place holding it.
TEST(TStringListTest, SortedIndexOfFindsEveryString) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> letter(0, 5);
  std::uniform_int_distribution<int> length(0, 4);
  TStringList list(true, TDuplicates::kAccept);
  for (int i = 0; i < 300; ++i) {
    std::string s;
    for (int n = length(random); n > 0; --n) s += "aAbBcC"[letter(random)];
    list.Add(s);
  }
  for (int i = 0; i < list.Count(); ++i) {
    int found = list.IndexOf(list[i]);
    ASSERT_GE(found, 0) << list[i];
    EXPECT_TRUE(SameText(list[found], list[i])) << list[i];
    if (found > 0) {
      EXPECT_FALSE(SameText(list[found - 1], list[i])) << list[i];
    }
    if (i > 0) {
      EXPECT_LE(CompareText(list[i - 1], list[i]), 0) << i;
    }
  }
  EXPECT_EQ(list.IndexOf("d"), -1);
  EXPECT_EQ(list.IndexOf("aaaaa"), -1);
}

// A list long enough to span many of the sorted storage's blocks must keep
// the order, indexes and duplicates rule of a plain sorted array through
// additions one by one and in batches, deletions and switches of the sorted
// mode.
TEST(TStringListTest, LongSortedListMatchesASortedArray) {
  struct TModelEntry {
    std::string text;
    std::string key;
  };
  for (TDuplicates duplicates : {TDuplicates::kAccept, TDuplicates::kIgnore}) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter(0, 7);
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> action(0, 9);
    TStringList list(true, duplicates);
    std::vector<TModelEntry> model;
    auto random_string = [&] {
      std::string s;
      for (int n = length(random); n > 0; --n)
        s += "aAbBcC_\xE9"[letter(random)];
      return s;
    };
    for (int step = 0; step < 6000; ++step) {
      const int a = action(random);
      if (a < 7 || model.empty()) {
        std::string s = random_string();
        std::string key = UpperCase(s);
        auto at =
            std::upper_bound(model.begin(), model.end(), key,
                             [](const std::string& k, const TModelEntry& e) {
                               return k < e.key;
                             });
        int want = static_cast<int>(at - model.begin());
        if (duplicates == TDuplicates::kIgnore && at != model.begin() &&
            (at - 1)->key == key) {
          want = -1;
        } else {
          model.insert(at, {s, key});
        }
        // Appended strings find their places only when the list is next
        // used, all at once.
        if (a < 3) {
          list.Append(s);
        } else {
          ASSERT_EQ(list.Add(s), want) << "step " << step << " adding " << s;
        }
      } else if (a < 9) {
        int index = std::uniform_int_distribution<int>(
            0, static_cast<int>(model.size()) - 1)(random);
        model.erase(model.begin() + index);
        list.Delete(index);
      } else {
        std::string s = random_string();
        std::string key = UpperCase(s);
        auto at =
            std::lower_bound(model.begin(), model.end(), key,
                             [](const TModelEntry& e, const std::string& k) {
                               return e.key < k;
                             });
        int want = at != model.end() && at->key == key
                       ? static_cast<int>(at - model.begin())
                       : -1;
        ASSERT_EQ(list.IndexOf(s), want) << "step " << step << " seeking " << s;
      }
      ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << step;
    }
    // A batch larger than the list: settled by one merge.
    for (int i = 0; i < 3000; ++i) {
      std::string s = random_string();
      std::string key = UpperCase(s);
      auto at = std::upper_bound(
          model.begin(), model.end(), key,
          [](const std::string& k, const TModelEntry& e) { return k < e.key; });
      if (duplicates == TDuplicates::kAccept || at == model.begin() ||
          (at - 1)->key != key) {
        model.insert(at, {s, key});
      }
      list.Append(s);
    }
    // Reading backwards and at random places, not only in order.
    for (int i = list.Count() - 1; i >= 0; i -= 3) {
      ASSERT_EQ(list[i], model[i].text) << i;
    }
    std::vector<std::string> want;
    for (const TModelEntry& e : model) want.push_back(e.text);
    EXPECT_EQ(list.ToVector(), want);
    list.SetSorted(false);
    EXPECT_EQ(list.ToVector(), want) << "unsorted keeps the order";
    list.SetSorted(true);
    EXPECT_EQ(list.ToVector(), want) << "sorted again, stably";
    while (list.Count() > 0) list.Delete(list.Count() / 2);
    EXPECT_EQ(list.Add("x"), 0);
  }
}

TEST(TStringListTest, OutOfRangeIndexThrowsListError) {
  TStringList list = ListOf(false, TDuplicates::kAccept, {"a", "b"});
  struct TCase {
    const char* label;
    int index;
    const char* message;
  };
  const TCase kCases[] = {
      {"minus one", -1, "List index out of bounds (-1)"},
      {"count", 2, "List index out of bounds (2)"},
      {"far past the end", 1000, "List index out of bounds (1000)"},
      {"most negative", INT_MIN, "List index out of bounds (-2147483648)"},
  };
  for (const TCase& c : kCases) {
    try {
      list.Get(c.index);
      ADD_FAILURE() << c.label << ": Get did not throw";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.label << ": Get";
      EXPECT_EQ(e.Index(), c.index) << c.label << ": Get";
    }
    try {
      list.Delete(c.index);
      ADD_FAILURE() << c.label << ": Delete did not throw";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.label << ": Delete";
    }
    try {
      (void)list[c.index];
      ADD_FAILURE() << c.label << ": [] did not throw";
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.label << ": []";
    }
  }
  EXPECT_EQ(list.ToVector(), (TLines{"a", "b"})) << "list changed";
  TStringList empty;
  EXPECT_THROW(empty.Get(0), EListError);
}

TEST(TStringListTest, DeleteAndClear) {
  TStringList list = ListOf(true, TDuplicates::kIgnore, {"c", "a", "b", "d"});
  list.Delete(0);
  list.Delete(2);
  EXPECT_EQ(list.ToVector(), (TLines{"b", "c"}));
  EXPECT_EQ(list.IndexOf("c"), 1);
  // A deleted duplicate may come back, at its sorted place.
  EXPECT_EQ(list.Add("A"), 0);
  EXPECT_EQ(list.ToVector(), (TLines{"A", "b", "c"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("b"), -1);
  EXPECT_EQ(list.Add("b"), 0);
}

TEST(TStringListTest, SortingSwitchedOnOrdersStablyAndOffKeepsTheOrder) {
  TStringList list = ListOf(false, TDuplicates::kAccept, {"b", "A", "B", "a"});
  list.SetSorted(true);
  EXPECT_EQ(list.ToVector(), (TLines{"A", "a", "b", "B"}));
  EXPECT_EQ(list.IndexOf("B"), 2);
  EXPECT_EQ(list.Add("AB"), 2);
  list.SetSorted(false);
  EXPECT_EQ(list.ToVector(), (TLines{"A", "a", "AB", "b", "B"}));
  EXPECT_EQ(list.Add("0"), 5);
}

TEST(TStringListTest, Assign) {
  struct TCase {
    const char* label;
    bool target_sorted;
    TDuplicates target_duplicates;
    TLines want;
  };
  const TLines source_lines = {"b", "a", "B", "c"};
  const TCase kCases[] = {
      {"unsorted target copies in order", false, TDuplicates::kAccept,
       source_lines},
      {"sorted target sorts", true, TDuplicates::kAccept, {"a", "b", "B", "c"}},
      {"sorted target drops ignored duplicates",
       true,
       TDuplicates::kIgnore,
       {"a", "b", "c"}},
  };
  TStringList source = ListOf(false, TDuplicates::kAccept, source_lines);
  for (const TCase& c : kCases) {
    TStringList target =
        ListOf(c.target_sorted, c.target_duplicates, {"old", "c"});
    target.Assign(source);
    EXPECT_EQ(target.ToVector(), c.want) << c.label;
  }
  EXPECT_EQ(source.ToVector(), source_lines) << "source changed";

  source.Assign(source);
  EXPECT_EQ(source.ToVector(), source_lines) << "assigned to itself";
}

}  // namespace
}  // namespace tarnwick
