/*
 * Tests the find and replace dialogs made through the application object. It covers their first
 * state, captions and labels, and how each button press rebuilds the option bits from the
 * controls. It also checks when the search buttons are enabled, the keys, the 255-character text
 * limit, and how showing brings a dialog to the front. Destroy is tested from inside a handler and
 * from a nested handler, along with how TDialogRef follows the dialog's life and how errors thrown
 * by handlers are shown. The fixture makes a host window the owner of every new dialog.
 */
#include "ui/find_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

class FindDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    CreateApplication();
    // Every dialog made by CreateForm during a test gets host_window_ as its parent widget; the
    // first test checks this.
    Application().SetOwnerWindow(&host_window_);
  }
  void TearDown() override {
    DestroyApplication();
    // Runs deletions that deleteLater() queued during the test, after the application object is
    // gone, so none are left pending when the next test starts.
    DeletePostponed();
  }

  // Runs the deletions that deleteLater() postponed.
  static void DeletePostponed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared as a fixture member, so it outlives TearDown and every dialog parented to it.
  QWidget host_window_;
};

template <class T>
T* Child(QWidget& dialog, const char* name) {
  // Matches by objectName and returns null when no child of that type has the name; most callers
  // dereference the result directly, so the named control must exist.
  return dialog.findChild<T*>(name);
}

QAbstractButton* Button(QWidget& dialog, const char* name) {
  return Child<QAbstractButton>(dialog, name);
}

// Both kinds of dialog, made by the application object as the commands
// make them.
struct TKindCase {
  const char* label;
  std::function<TFindDialog*()> make;
};

// Each entry makes a fresh dialog through the application object, so tests that loop over it get
// one new window per kind.
const TKindCase kKinds[] = {
    {"find", [] { return Application().CreateForm<TFindDialog>(); }},
    {"replace", [] { return Application().CreateForm<TReplaceDialog>(); }},
};

TEST_F(FindDialogTest, ANewDialogIsHiddenEmptyWithDownAsItsOnlyOption) {
  for (const auto& kind : kKinds) {
    SCOPED_TRACE(kind.label);
    TFindDialog* dialog = kind.make();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->FindText(), "");
    // Only frDown is set: no frFindNext, frMatchCase or frWholeWord until a button or SetOptions
    // adds them.
    EXPECT_EQ(dialog->Options(), TFindOptions{frDown});
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "MatchCaseCheck")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(*dialog, "WholeWordCheck")->isChecked());
    EXPECT_TRUE(Child<QPushButton>(*dialog, "FindNextButton")->isDefault());
    EXPECT_FALSE(dialog->Destroyed());
    EXPECT_EQ(dialog->parentWidget(), &host_window_);
    // The replace dialog has no direction radios (the captions test lists them as absent), so
    // direction is checked only on the find dialog.
    if (auto* replace = dynamic_cast<TReplaceDialog*>(dialog)) {
      EXPECT_EQ(replace->ReplaceText(), "");
    } else {
      EXPECT_TRUE(Child<QRadioButton>(*dialog, "DownRadio")->isChecked());
    }
  }
}

TEST_F(FindDialogTest, ControlsCarryTheSystemsCaptions) {
  using TCaptions = std::vector<std::pair<const char*, QString>>;
  struct {
    const char* label;
    std::function<TFindDialog*()> make;
    QString title;
    TCaptions captions;
    std::vector<const char*> absent;
    std::vector<std::string> labels;
  } const kCases[] = {
      {"find",
       [] { return Application().CreateForm<TFindDialog>(); },
       "Find",
       {{"WholeWordCheck", "Match &whole word only"},
        {"MatchCaseCheck", "Match &case"},
        {"UpRadio", "&Up"},
        {"DownRadio", "&Down"},
        {"FindNextButton", "&Find Next"},
        {"CancelButton", "Cancel"}},
       {"ReplaceEdit", "ReplaceButton", "ReplaceAllButton"},
       {"Fi&nd what: FindEdit"}},
      {"replace",
       [] { return Application().CreateForm<TReplaceDialog>(); },
       "Replace",
       {{"WholeWordCheck", "Match &whole word only"},
        {"MatchCaseCheck", "Match &case"},
        {"FindNextButton", "&Find Next"},
        {"ReplaceButton", "&Replace"},
        {"ReplaceAllButton", "Replace &All"},
        {"CancelButton", "Cancel"}},
       {"UpRadio", "DownRadio"},
       {"Fi&nd what: FindEdit", "Re&place with: ReplaceEdit"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TFindDialog* dialog = c.make();
    EXPECT_EQ(dialog->windowTitle(), c.title);
    for (const auto& [name, caption] : c.captions) {
      QAbstractButton* button = Button(*dialog, name);
      ASSERT_NE(button, nullptr) << name;
      EXPECT_EQ(button->text(), caption) << name;
    }
    // Controls that belong only to the other kind of dialog must not exist at all, not merely be
    // hidden.
    for (const char* name : c.absent) {
      EXPECT_EQ(dialog->findChild<QWidget*>(name), nullptr) << name;
    }
    // Each edit has its label, whose mnemonic reaches it.
    std::vector<std::string> labels;
    // The collected strings are compared as a whole vector, so the check depends on the order in
    // which findChildren returns the labels.
    for (auto* label : dialog->findChildren<QLabel*>()) {
      if (label->buddy() != nullptr) {
        labels.push_back(
            (label->text() + " " + label->buddy()->objectName()).toStdString());
      }
    }
    EXPECT_EQ(labels, c.labels);
  }
}

// Each case sets the controls, presses one button, and expects one event whose options come only
// from the controls plus that button's bit. For "boxes cleared after SetOptions",
// SetOptions(frMatchCase | frWholeWord) checks both boxes and selects Up. The MatchCase click then
// clears its box and the Down click selects Down, so the press gives frFindNext | frDown |
// frWholeWord.
TEST_F(FindDialogTest, EachPressSetsTheOptionsAfreshFromTheControls) {
  struct {
    const char* label;
    bool replace_dialog;
    std::function<void(TFindDialog&)> prepare;
    const char* button;
    TFindOptions options;
    const char* event;
  } const kCases[] = {
      {"Find Next as new", false, [](TFindDialog&) {}, "FindNextButton",
       frFindNext | frDown, "find"},
      {"Find Next, all boxes, Up", false,
       [](TFindDialog& d) {
         Button(d, "MatchCaseCheck")->click();
         Button(d, "WholeWordCheck")->click();
         Button(d, "UpRadio")->click();
       },
       "FindNextButton", frFindNext | frMatchCase | frWholeWord, "find"},
      {"an added option lasts one press", false,
       [](TFindDialog& d) { d.AddOption(frReplaceAll); }, "FindNextButton",
       frFindNext | frDown, "find"},
      {"boxes cleared after SetOptions", false,
       [](TFindDialog& d) {
         d.SetOptions(frMatchCase | frWholeWord);
         Button(d, "MatchCaseCheck")->click();
         Button(d, "DownRadio")->click();
       },
       "FindNextButton", frFindNext | frDown | frWholeWord, "find"},
      {"replace dialog's Find Next", true, [](TFindDialog&) {},
       "FindNextButton", frFindNext | frDown, "find"},
      {"Replace with match case", true,
       [](TFindDialog& d) { Button(d, "MatchCaseCheck")->click(); },
       "ReplaceButton", frReplace | frDown | frMatchCase, "replace"},
      {"Replace All with whole word", true,
       [](TFindDialog& d) { Button(d, "WholeWordCheck")->click(); },
       "ReplaceAllButton", frReplaceAll | frDown | frWholeWord, "replace"},
      {"Replace after the answer All", true,
       [](TFindDialog& d) { d.AddOption(frReplaceAll); }, "ReplaceButton",
       frReplace | frDown, "replace"},
      {"replace dialog keeps the direction it was given", true,
       [](TFindDialog& d) { d.SetOptions(frMatchCase); }, "ReplaceButton",
       frReplace | frMatchCase, "replace"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TFindDialog* dialog = c.replace_dialog
                              ? Application().CreateForm<TReplaceDialog>()
                              : Application().CreateForm<TFindDialog>();
    std::vector<std::string> events;
    // Starts at zero so a case where no handler runs fails on the option comparison as well as on
    // the event list.
    TFindOptions seen = 0;
    dialog->OnFind = [&](TFindDialog& sender) {
      EXPECT_EQ(&sender, dialog);
      events.push_back("find");
      seen = sender.Options();
    };
    // Only the replace dialog has OnReplace; the find dialog's Replace buttons are absent.
    if (auto* replace = dynamic_cast<TReplaceDialog*>(dialog)) {
      replace->OnReplace = [&](TReplaceDialog& sender) {
        EXPECT_EQ(&sender, dialog);
        events.push_back("replace");
        seen = sender.Options();
      };
    }
    // Without a find text the search buttons stay disabled (see
    // SearchButtonsWorkOnlyWithAFindText), and clicking a disabled button raises nothing.
    dialog->SetFindText("x");
    dialog->Execute();
    c.prepare(*dialog);
    Button(*dialog, c.button)->click();
    EXPECT_EQ(events, std::vector<std::string>{c.event});
    EXPECT_EQ(seen, c.options);
    // The options set by the press stay readable after the handler returns, not just inside it.
    EXPECT_EQ(dialog->Options(), c.options);
    // Pressing a search button leaves the dialog open.
    EXPECT_TRUE(dialog->isVisible());
  }
}

TEST_F(FindDialogTest, SetOptionsSetsTheControlsAndAddOptionLeavesThem) {
  struct {
    const char* label;
    TFindOptions options;
    bool match_case, whole_word, down;
  } const kCases[] = {
      {"none: up", 0, false, false, false},
      {"down", frDown, false, false, true},
      {"match case", frMatchCase | frDown, true, false, true},
      {"whole word, up", frWholeWord, false, true, false},
      {"all", frMatchCase | frWholeWord | frDown | frReplaceAll, true, true,
       true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    auto* dialog = Application().CreateForm<TFindDialog>();
    dialog->SetOptions(c.options);
    EXPECT_EQ(dialog->Options(), c.options);
    EXPECT_EQ(Child<QCheckBox>(*dialog, "MatchCaseCheck")->isChecked(),
              c.match_case);
    EXPECT_EQ(Child<QCheckBox>(*dialog, "WholeWordCheck")->isChecked(),
              c.whole_word);
    EXPECT_EQ(Child<QRadioButton>(*dialog, "DownRadio")->isChecked(), c.down);
    EXPECT_EQ(Child<QRadioButton>(*dialog, "UpRadio")->isChecked(), !c.down);

    dialog->AddOption(frReplaceAll);
    EXPECT_EQ(dialog->Options(), c.options | frReplaceAll);
    EXPECT_EQ(Child<QCheckBox>(*dialog, "MatchCaseCheck")->isChecked(),
              c.match_case);
    EXPECT_EQ(Child<QRadioButton>(*dialog, "DownRadio")->isChecked(), c.down);
  }
}

// A replace text alone never enables the search buttons. Enabling follows the find text whether it
// is typed or set with SetFindText, and no event fires throughout.
TEST_F(FindDialogTest, SearchButtonsWorkOnlyWithAFindText) {
  auto* dialog = Application().CreateForm<TReplaceDialog>();
  int events = 0;
  dialog->OnFind = [&](TFindDialog&) { ++events; };
  dialog->OnReplace = [&](TReplaceDialog&) { ++events; };
  dialog->Execute();
  const char* kSearchButtons[] = {"FindNextButton", "ReplaceButton",
                                  "ReplaceAllButton"};
  auto enabled = [&] {
    std::vector<bool> states;
    for (const char* name : kSearchButtons) {
      states.push_back(Button(*dialog, name)->isEnabled());
    }
    return states;
  };
  const std::vector<bool> kAll(3, true), kNone(3, false);

  EXPECT_EQ(enabled(), kNone);
  // Return in an empty find edit must not raise a find while Find Next is disabled; the final
  // event count checks this.
  QTest::keyClick(Child<QLineEdit>(*dialog, "FindEdit"), Qt::Key_Return);
  QTest::keyClicks(Child<QLineEdit>(*dialog, "ReplaceEdit"), "new");
  EXPECT_EQ(enabled(), kNone) << "a replace text alone";
  QTest::keyClicks(Child<QLineEdit>(*dialog, "FindEdit"), "a");
  EXPECT_EQ(enabled(), kAll);
  QTest::keyClick(Child<QLineEdit>(*dialog, "FindEdit"), Qt::Key_Backspace);
  EXPECT_EQ(enabled(), kNone);
  // Setting the text from code updates the buttons just as typing does.
  dialog->SetFindText("old");
  EXPECT_EQ(enabled(), kAll);
  dialog->SetFindText("");
  EXPECT_EQ(enabled(), kNone);
  EXPECT_EQ(events, 0);
}

// Return presses the default Find Next. Escape, Cancel and the close box only hide the dialog, and
// it shows again unchanged.
TEST_F(FindDialogTest, KeysActAsInTheSystemsDialog) {
  struct {
    const char* label;
    std::function<void(TFindDialog&)> keys;
    int finds;
    bool visible;
  } const kCases[] = {
      {"Enter in the edit finds next",
       [](TFindDialog& d) {
         QTest::keyClick(Child<QLineEdit>(d, "FindEdit"), Qt::Key_Return);
       },
       1, true},
      {"Escape hides",
       [](TFindDialog& d) {
         QTest::keyClick(Child<QLineEdit>(d, "FindEdit"), Qt::Key_Escape);
       },
       0, false},
      {"Cancel hides",
       [](TFindDialog& d) { Button(d, "CancelButton")->click(); }, 0, false},
      {"close box hides", [](TFindDialog& d) { d.close(); }, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    auto* dialog = Application().CreateForm<TFindDialog>();
    int finds = 0;
    dialog->OnFind = [&](TFindDialog&) { ++finds; };
    dialog->SetFindText("x");
    dialog->Execute();
    c.keys(*dialog);
    EXPECT_EQ(finds, c.finds);
    EXPECT_EQ(dialog->isVisible(), c.visible);
    EXPECT_FALSE(dialog->Destroyed());
    // Running pending deferred deletions shows that hiding queued none: the application object
    // still counts the dialog as its one window.
    DeletePostponed();
    EXPECT_EQ(Application().WindowCount(), 1) << "hidden, not deleted";

    // Shown again as it was left.
    dialog->Execute();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->FindText(), "x");
    // Clears the windows so each case starts with a count of zero.
    Application().DestroyWindows();
  }
}

// Both edits are set with the same text and must return the same result, capped at 255 characters.
TEST_F(FindDialogTest, TextsRoundTripAndHoldAtMost255Characters) {
  const std::string e_acute = "\xC3\xA9";
  const std::string emoji = "\xF0\x9F\x98\x80";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct {
    const char* label;
    std::string text;
    std::string want;
  } const kCases[] = {
      {"ASCII", "ProjectUnits", "ProjectUnits"},
      {"UTF-8", "Caf" + e_acute + " " + emoji, "Caf" + e_acute + " " + emoji},
      {"Windows-1252 comes back as UTF-8", "Caf\xE9", "Caf" + e_acute},
      {"format directives", "%s %d %n %%", "%s %d %n %%"},
      {"255 characters kept", times("a", 255), times("a", 255)},
      {"256th character cut", times("a", 256), times("a", 255)},
      {"counted in characters, not bytes", times(e_acute, 300),
       times(e_acute, 255)},
      {"a two-unit character is not split", times("a", 254) + emoji,
       times("a", 254)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    auto* dialog = Application().CreateForm<TReplaceDialog>();
    dialog->SetFindText(c.text);
    dialog->SetReplaceText(c.text);
    EXPECT_EQ(dialog->FindText(), c.want);
    EXPECT_EQ(dialog->ReplaceText(), c.want);
  }
}

TEST_F(FindDialogTest, TypingStopsAt255Characters) {
  auto* dialog = Application().CreateForm<TReplaceDialog>();
  dialog->Execute();
  for (const char* name : {"FindEdit", "ReplaceEdit"}) {
    SCOPED_TRACE(name);
    // 260 keystrokes into each edit; the five past the limit are discarded.
    QTest::keyClicks(Child<QLineEdit>(*dialog, name), QString(260, 'z'));
  }
  EXPECT_EQ(dialog->FindText(), std::string(255, 'z'));
  EXPECT_EQ(dialog->ReplaceText(), std::string(255, 'z'));
}

// Calling Execute on a shown dialog does not open a second window; it activates the existing one.
TEST_F(FindDialogTest, ExecuteShowsOneWindowAndBringsItToTheFront) {
  auto visible_dialogs = [] {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      count += w->isVisible() && qobject_cast<TFindDialog*>(w) ? 1 : 0;
    }
    return count;
  };
  auto* first = Application().CreateForm<TFindDialog>();
  auto* second = Application().CreateForm<TReplaceDialog>();
  first->Execute();
  first->Execute();
  EXPECT_EQ(visible_dialogs(), 1);
  second->Execute();
  // Activation is delivered through events, so they are processed before the active window is
  // read.
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), second);

  first->Execute();
  QCoreApplication::processEvents();
  EXPECT_EQ(visible_dialogs(), 2);
  EXPECT_EQ(QApplication::activeWindow(), first);
}

TEST_F(FindDialogTest, DestroyFromItsOwnHandlerEndsTheDialogSafely) {
  struct {
    const char* label;
    bool replace_dialog;
    const char* button;
  } const kCases[] = {
      {"find dialog, Find Next", false, "FindNextButton"},
      {"replace dialog, Find Next", true, "FindNextButton"},
      {"replace dialog, Replace", true, "ReplaceButton"},
      {"replace dialog, Replace All", true, "ReplaceAllButton"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TFindDialog* dialog = c.replace_dialog
                              ? Application().CreateForm<TReplaceDialog>()
                              : Application().CreateForm<TFindDialog>();
    // The TDialogRef reports whether the dialog is still usable; the QPointer reports whether the
    // QObject still exists. After Destroy the first is dead while the second stays set until the
    // deferred deletion runs.
    const TDialogRef<TFindDialog> ref(dialog);
    QPointer<TFindDialog> object(dialog);
    bool alive_after_destroy = true;
    int events = 0;
    auto destroy = [&](TFindDialog& sender) {
      ++events;
      sender.Destroy();
      // Read between the two Destroy calls to show the reference is dead immediately, while the
      // handler is still running.
      alive_after_destroy = ref.Alive();
      sender.Destroy();  // idempotent
    };
    dialog->OnFind = destroy;
    if (auto* replace = dynamic_cast<TReplaceDialog*>(dialog)) {
      replace->OnReplace = destroy;
    }
    dialog->SetFindText("x");
    dialog->Execute();
    // Pressed as a user would, through the event loop's mouse handling.
    QTest::mouseClick(Child<QPushButton>(*dialog, c.button), Qt::LeftButton);

    EXPECT_EQ(events, 1);
    EXPECT_FALSE(alive_after_destroy);
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(ref.Get(), nullptr);
    ASSERT_FALSE(object.isNull()) << "deleted later, not at once";
    EXPECT_FALSE(object->isVisible());
    EXPECT_TRUE(object->Destroyed());

    // Until it is deleted, it raises no more events and shows no more.
    Button(*object, c.button)->click();
    object->Execute();
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(object->isVisible());

    // Only running the deferred deletions actually frees the object.
    DeletePostponed();
    EXPECT_TRUE(object.isNull());
  }
}

TEST_F(FindDialogTest, DestroyByANestedHandlerWhileTheFirstPumpsMessages) {
  struct {
    const char* label;
    const char* outer_button;
    const char* nested_button;
  } const kCases[] = {
      {"Replace during Find Next", "FindNextButton", "ReplaceButton"},
      {"Replace All during Replace", "ReplaceButton", "ReplaceAllButton"},
      {"Find Next during Replace All", "ReplaceAllButton", "FindNextButton"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    auto* dialog = Application().CreateForm<TReplaceDialog>();
    const TDialogRef<TReplaceDialog> ref(dialog);
    QPointer<TReplaceDialog> object(dialog);
    std::vector<std::string> log;
    bool nested_done = false;
    // An empty log tells the outer call apart from the nested one, because the outer call logs
    // before it queues the second click.
    auto outer = [&, nested = c.nested_button](TFindDialog& sender) {
      if (!log.empty()) {  // the nested press
        log.push_back("nested");
        sender.Destroy();
        log.push_back(ref.Alive() ? "alive" : "dead");
        nested_done = true;
        return;
      }
      log.push_back("outer");
      // The user presses another button while the search pumps messages.
      QMetaObject::invokeMethod(Child<QPushButton>(sender, nested), "click",
                                Qt::QueuedConnection);
      while (!nested_done) QCoreApplication::processEvents();
      // The search goes on pumping: the dialog may be deleted here.
      QCoreApplication::processEvents();
      // The sender may be gone now: only the reference is asked.
      log.push_back(ref.Alive() ? "outer sees alive" : "outer sees dead");
    };
    dialog->OnFind = outer;
    // Forwards to the same lambda, so any pair of buttons goes through one nesting check.
    dialog->OnReplace = [&](TReplaceDialog& sender) { outer(sender); };
    dialog->SetFindText("x");
    dialog->Execute();
    Button(*dialog, c.outer_button)->click();

    // The nested handler sees the reference dead right after Destroy, and the outer handler,
    // resuming after the pump, sees it dead too.
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "nested", "dead",
                                             "outer sees dead"}));
    EXPECT_FALSE(ref.Alive());
    DeletePostponed();
    EXPECT_TRUE(object.isNull());
  }
}

TEST_F(FindDialogTest, AReferenceIsAliveOnlyWhileTheDialogIs) {
  struct {
    const char* label;
    std::function<void(TFindDialog&)> act;
    bool alive;
  } const kCases[] = {
      {"shown", [](TFindDialog& d) { d.Execute(); }, true},
      {"hidden by Cancel",
       [](TFindDialog& d) {
         d.Execute();
         Button(d, "CancelButton")->click();
       },
       true},
      {"destroyed", [](TFindDialog& d) { d.Destroy(); }, false},
      {"deleted with the application object's windows",
       [](TFindDialog&) { Application().DestroyWindows(); }, false},
      {"destroyed, then the windows deleted before the postponed deletion",
       [](TFindDialog& d) {
         d.Destroy();
         Application().DestroyWindows();
       },
       false},
  };
  // A default-constructed reference is never alive.
  EXPECT_FALSE(TDialogRef<TFindDialog>().Alive());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    auto* dialog = Application().CreateForm<TFindDialog>();
    const TDialogRef<TFindDialog> ref(dialog);
    c.act(*dialog);
    EXPECT_EQ(ref.Alive(), c.alive);
    // Get returns the dialog exactly when the reference is alive, and null otherwise.
    EXPECT_EQ(ref.Get() == dialog, c.alive);
    DeletePostponed();
    // Checked again after the deferred deletions run: a hidden dialog stays alive and a destroyed
    // one stays dead.
    EXPECT_EQ(ref.Alive(), c.alive);
    // Clears the application object's windows before the next case.
    Application().DestroyWindows();
  }
}

TEST_F(FindDialogTest, AnErrorEscapingAHandlerIsShownAndTheDialogStays) {
  auto* dialog = Application().CreateForm<TFindDialog>();
  dialog->OnFind = [](TFindDialog&) {
    throw std::runtime_error("Cannot open file C:\\SRC\\%s.PAS");
  };
  dialog->SetFindText("x");
  dialog->Execute();
  // The script answers OK to the error box that the press opens and records every modal window
  // shown.
  TModalScript script;
  script.Answer("OK");
  Button(*dialog, "FindNextButton")->click();
  ASSERT_EQ(script.Windows().size(), 1u);
  // The message is shown verbatim: the %s and the backslashes are not treated as format
  // directives.
  EXPECT_EQ(script.Windows()[0].text, "Cannot open file C:\\SRC\\%s.PAS");
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->Destroyed());
}

}  // namespace
}  // namespace tarnwick
