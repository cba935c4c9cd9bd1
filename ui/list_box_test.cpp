/*
 * Checks TListBox's sorting against a standalone sorted TStringList, its selection against the
 * system list box's rules, and its hooks. It also checks how the selection follows items as they
 * are added and deleted, how little the box repaints while items stream in, and that a hook's
 * exception reaches the error box. Most tests run a labelled table whose steps share one box, so
 * each step starts from the state the previous one left.
 */
#include "ui/list_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTest>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/string_list.h"
#include "ui/application.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

using TNames = std::vector<std::string>;

// Each test gets its own application object, which the guarded hooks need while they run.
class ListBoxTest : public testing::Test {
 protected:
  void SetUp() override { CreateApplication(); }
  void TearDown() override { DestroyApplication(); }
};

// Returns the list's order after the adds, so comparing two Fill results compares orderings.
TNames Fill(TStrings& items, const TNames& names) {
  for (const std::string& name : names) items.Add(name);
  return items.ToVector();
}

// For each input, the box's items must come out in the same order as a sorted TStringList that
// accepts duplicates, with none dropped.
TEST_F(ListBoxTest, SortedOrderIsTheSortedStringListsOrder) {
  struct {
    const char* label;
    TNames names;
  } const kCases[] = {
      {"case ignored", {"beta", "ALPHA", "Gamma", "alpha2"}},
      {"equal keys keep insertion order", {"Unit", "UNIT", "unit", "A"}},
      {"duplicates accepted", {"SYSUTILS", "CLASSES", "SYSUTILS"}},
      // Upper-casing first puts "_" (0x5F) after every letter.
      {"underscore after letters", {"_B", "zeta", "Z_", "a"}},
      {"prefixes first", {"ABC", "AB", "A", "ABCD"}},
      {"UTF-8 letters", {"\xC3\xA9t\xC3\xA9", "\xC3\x89TA", "EZ"}},
      {"Windows-1252 letters", {"\xE9t\xE9", "\xC9TA", "EZ"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TListBox box;
    box.SetSorted(true);
    TStringList expected(true, TDuplicates::kAccept);
    EXPECT_EQ(Fill(box.Items(), c.names), Fill(expected, c.names));
    EXPECT_EQ(box.Items().Count(), static_cast<int>(c.names.size()));
  }
}

TEST_F(ListBoxTest, UnsortedKeepsInsertionOrderAndSortingLaterOrdersIt) {
  TListBox box;
  const TNames names = {"b", "C", "a", "B"};
  EXPECT_EQ(Fill(box.Items(), names), names);
  box.SetSorted(true);
  // Equal keys keep their earlier relative order, so b stays before B; the later Add of "bb" goes
  // between B and C, at index 3.
  EXPECT_EQ(box.Items().ToVector(), (TNames{"a", "b", "B", "C"}));
  EXPECT_EQ(box.Items().Add("bb"), 3);
}

// IndexOf matches whole strings ignoring case: "MID" finds "Mid", but the prefix "mi" finds
// nothing.
TEST_F(ListBoxTest, IndexOfIgnoresCaseSortedOrNot) {
  for (bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted" : "unsorted");
    TListBox box;
    box.SetSorted(sorted);
    Fill(box.Items(), {"Zed", "alpha", "Mid"});
    EXPECT_EQ(box.Items().Get(box.Items().IndexOf("MID")), "Mid");
    EXPECT_EQ(box.Items().IndexOf("mi"), -1);
  }
}

// Both sides of the one valid index throw EListError naming the index; ADD_FAILURE is reached only
// if Get does not throw.
TEST_F(ListBoxTest, IndexesOutOfRangeRaiseTheListError) {
  TListBox box;
  Fill(box.Items(), {"ONE"});
  for (int index : {-1, 1}) {
    try {
      box.Items().Get(index);
      ADD_FAILURE() << index;
    } catch (const EListError& error) {
      EXPECT_EQ(error.Message(),
                "List index out of bounds (" + std::to_string(index) + ")");
    }
  }
  EXPECT_THROW(box.Items().Delete(-1), EListError);
}

// The two byte spellings must display as the same QString. With TopIndex() 0, row 1 starts exactly
// one item height down.
TEST_F(ListBoxTest, ShowsBytesDecodedAndRowsAtTheItemHeight) {
  TListBox box;
  Fill(box.Items(), {"caf\xE9", "caf\xC3\xA9", "plain"});
  box.resize(150, 200);
  box.show();
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(box.model()->index(row, 0).data().toString(),
              QString::fromUtf8("caf\xC3\xA9"));
  }
  struct {
    const char* label;
    int height;
  } const kCases[] = {{"default", 13}, {"set", 20}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    box.SetItemHeight(c.height);
    QApplication::processEvents();
    EXPECT_EQ(box.visualRect(box.model()->index(1, 0)).top(), c.height);
  }
}

// Out-of-range indices, deleting the selected item and clearing the list all leave -1, and none of
// these runs OnClick.
TEST_F(ListBoxTest, ItemIndexIsTheSelectionAndSettingItRunsNoClick) {
  TListBox box;
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  EXPECT_EQ(box.ItemIndex(), -1);
  Fill(box.Items(), {"A", "B", "C"});
  box.SetItemIndex(2);
  EXPECT_EQ(box.ItemIndex(), 2);
  box.SetItemIndex(-1);
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(7);
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(1);
  box.Items().Delete(1);  // the selected item goes
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(0);
  box.Items().Clear();
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(clicks, 0);
}

// The hooks are set only after the box is shown and events are processed, so each recorded list
// holds just what its case does.
TEST_F(ListBoxTest, UserEventsRunTheirHooks) {
  TListBox box;
  Fill(box.Items(), {"A", "B", "C"});
  box.resize(150, 200);
  box.show();
  QApplication::processEvents();
  std::vector<std::string> events;
  box.OnClick = [&] { events.push_back("click"); };
  box.OnDblClick = [&] { events.push_back("dblclick"); };
  box.OnEnter = [&] { events.push_back("enter"); };
  box.OnExit = [&] { events.push_back("exit"); };
  box.OnKeyDown = [&] { events.push_back("keydown"); };
  box.OnKeyPress = [&] { events.push_back("keypress"); };
  struct {
    const char* label;
    std::function<void()> act;
    std::vector<std::string> expected;
    int item_index;
  } const kCases[] = {
      {"click an item",
       [&] {
         QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                           box.visualRect(box.model()->index(1, 0)).center());
       },
       {"click"},
       1},
      {"arrow key",
       [&] { QTest::keyClick(&box, Qt::Key_Down); },
       {"keydown", "click"},
       2},
      // As the system orders them: the key, the character, the search.
      {"character key",
       [&] { QTest::keyClick(&box, Qt::Key_A); },
       {"keydown", "keypress", "click"},
       0},
      {"double-click below the items",
       [&] {
         QTest::mouseDClick(box.viewport(), Qt::LeftButton, {},
                            QPoint(10, 150));
       },
       {"dblclick"},
       0},
      {"focus in and out",
       [&] {
         QFocusEvent in(QEvent::FocusIn);
         QApplication::sendEvent(&box, &in);
         QFocusEvent out(QEvent::FocusOut);
         QApplication::sendEvent(&box, &out);
       },
       {"enter", "exit"},
       0},
  };
  // Down from row 1 selects 2. 'A' searches from row 0 after wrapping and selects "A". The
  // double-click at y 150 lies below the three 13-pixel rows, so only dblclick is recorded and the
  // selection stays at 0.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    events.clear();
    c.act();
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(box.ItemIndex(), c.item_index);
  }
}

// "M" starts at row 0; adding "A" pushes it to 1, adding "ZZ" after it leaves 1, and deleting rows
// 0 and then 1 brings it back to 0, each time still naming "M".
TEST_F(ListBoxTest, TheSelectionStaysOnItsItemWhileItemsComeAndGo) {
  TListBox box;
  box.SetSorted(true);
  Fill(box.Items(), {"M", "Z"});
  box.SetItemIndex(0);
  struct {
    const char* label;
    std::function<void()> change;
    int item_index;
  } const kSteps[] = {
      {"added before it", [&] { box.Items().Add("A"); }, 1},
      {"added after it", [&] { box.Items().Add("ZZ"); }, 1},
      {"deleted before it", [&] { box.Items().Delete(0); }, 0},
      {"deleted after it", [&] { box.Items().Delete(1); }, 0},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.label);
    s.change();
    EXPECT_EQ(box.ItemIndex(), s.item_index);
    EXPECT_EQ(box.Items().Get(box.ItemIndex()), "M");
  }
}

TEST_F(ListBoxTest, KeysAndMouseSelectAsTheSystemsListBoxDoes) {
  TListBox box;
  // a0, b1, c2, a3, b4, c5, ...
  for (int i = 0; i < 30; ++i) {
    box.Items().Add(std::string(1, static_cast<char>('a' + i % 3)) +
                    std::to_string(i));
  }
  box.resize(120, 4 + 10 * 13);  // room for ten rows
  box.show();
  QApplication::processEvents();
  const int page = box.viewport()->height() / 13;
  ASSERT_GE(page, 5);
  // After Home, PageDown and Up the focus is on page - 2, so the search starts at page - 1; with a
  // page of 10 that finds c11.
  int next_c = page - 1;  // the first "c" item after the row above the page
  while (next_c % 3 != 2) ++next_c;
  struct {
    const char* label;
    std::function<void()> act;
    std::function<int()> item_index;
  } const kSteps[] = {
      {"Down from the first row", [&] { QTest::keyClick(&box, Qt::Key_Down); },
       [] { return 1; }},
      {"End", [&] { QTest::keyClick(&box, Qt::Key_End); }, [] { return 29; }},
      {"Down at the end stays", [&] { QTest::keyClick(&box, Qt::Key_Down); },
       [] { return 29; }},
      {"Home", [&] { QTest::keyClick(&box, Qt::Key_Home); }, [] { return 0; }},
      {"Page Down", [&] { QTest::keyClick(&box, Qt::Key_PageDown); },
       [&] { return page - 1; }},
      {"Up", [&] { QTest::keyClick(&box, Qt::Key_Up); },
       [&] { return page - 2; }},
      {"a letter: the next item starting with it",
       [&] { QTest::keyClick(&box, Qt::Key_C); }, [&] { return next_c; }},
      {"a click on the third row shown",
       [&] {
         // Computed from TopIndex() because the earlier steps may have scrolled.
         const int row = box.TopIndex() + 2;
         QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                           box.visualRect(box.model()->index(row, 0)).center());
       },
       [&] { return box.TopIndex() + 2; }},
  };
  for (const auto& s : kSteps) {
    SCOPED_TRACE(s.label);
    s.act();
    EXPECT_EQ(box.ItemIndex(), s.item_index());
    // The selection is scrolled into view.
    EXPECT_GE(box.ItemIndex(), box.TopIndex());
    EXPECT_LT(box.ItemIndex(), box.TopIndex() + page);
  }
}

// The two rows end at y 26, so a click at y 80 finds no row.
TEST_F(ListBoxTest, AClickBelowTheLastItemSelectsNothing) {
  TListBox box;
  Fill(box.Items(), {"A", "B"});
  box.resize(120, 100);
  box.show();
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(5, 80));
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(clicks, 0);
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// Streaming a walk into the list must not repaint it for every name.
TEST_F(ListBoxTest, AddingBelowTheRowsShownRepaintsNothing) {
  TListBox box;
  box.SetSorted(true);
  for (int i = 0; i < 1000; ++i) box.Items().Add("M" + std::to_string(i));
  box.resize(120, 100);
  box.show();
  QApplication::processEvents();
  QScrollBar& bar = *box.verticalScrollBar();
  TPaintCounter rows(box.viewport());
  TPaintCounter scroll_bar(&bar);
  struct {
    const char* label;
    const char* name;
    bool repaints_rows;
  } const kCases[] = {
      {"after the rows shown", "Z", false},
      {"among the rows shown", "M1", true},
      {"before the rows shown", "A", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    rows.paints = scroll_bar.paints = 0;
    box.Items().Add(c.name);
    QApplication::processEvents();
    EXPECT_EQ(rows.paints > 0, c.repaints_rows);
    // The handle is as small as it gets and stays at the top.
    EXPECT_EQ(scroll_bar.paints, 0);
    EXPECT_EQ(bar.maximum(), box.Items().Count() - bar.pageStep());
  }
  rows.paints = scroll_bar.paints = 0;
  // A real scroll moves the handle, so this time both the rows and the bar repaint.
  bar.setValue(500);
  QApplication::processEvents();
  EXPECT_GT(rows.paints, 0);
  EXPECT_GT(scroll_bar.paints, 0);
  EXPECT_EQ(box.TopIndex(), 500);
}

// On the empty box ItemIndex() is -1, so the hook's Get throws EListError. Guarded shows it in the
// error box, the script presses its default button, and no script error means the box could be
// answered.
TEST_F(ListBoxTest, AnErrorInAHookGoesToTheStandardErrorBox) {
  TListBox box;
  box.resize(150, 200);
  box.show();
  box.OnDblClick = [&] { box.Items().Get(box.ItemIndex()); };
  TModalScript script;
  script.AnswerDefault();
  QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_EQ(script.Windows().size(), 1u);
  EXPECT_EQ(script.Windows()[0].caption, "Error");
  EXPECT_EQ(script.Windows()[0].text, "List index out of bounds (-1)");
  EXPECT_TRUE(script.Errors().empty());
}

}  // namespace
}  // namespace tarnwick
