// The find and replace commands of the real add-in library, driven through
// their dialogs' controls as a user would, with the questions answered
// through Qt and the editor played by the test host.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "shell/testing/real_addin_fixture.h"

namespace tarnwick::testing {
namespace {

using TLines = std::vector<std::string>;

constexpr char kSkipped[] =
    " occurrence(s) skipped: the editor's text there differs from the saved "
    "file.";

class FindReplaceTest : public RealAddInWindows {
 protected:
  // A project of three units; the second and third hold "foo" as given.
  void WriteUnits(const std::string& main, const std::string& second) {
    WriteProjectFile("App.dpr", "program App;\r\nuses Main, Second;\r\n");
    WriteProjectFile("Main.pas", main);
    WriteProjectFile("Second.pas", second);
    // The IDE opens each file as saved unless a test says otherwise.
    SetBuffer("Main.pas", main);
    SetBuffer("Second.pas", second);
  }
  std::string Name(const std::string& file) const {
    return OnDriveZ(project_) + "\\" + file;
  }
  void SetBuffer(const std::string& file, const std::string& text) {
    host_.Services().SetSourceText(Name(file), text);
  }
  std::string Buffer(const std::string& file) {
    TTestModule* module = host_.Services().Module(Name(file));
    return module ? module->Text() : "<not open>";
  }
  // Opens the unit list, then the command's dialog; returns the dialog.
  QWidget* OpenDialog(const char* command, const char* caption) {
    EXPECT_TRUE(host_.ClickMenuItem("OUL"));
    std::vector<QWidget*> before = VisibleWindowsCaptioned(caption);
    EXPECT_TRUE(host_.ClickMenuItem(command));
    for (QWidget* window : VisibleWindowsCaptioned(caption)) {
      if (std::find(before.begin(), before.end(), window) == before.end()) {
        return window;
      }
    }
    ADD_FAILURE() << "no new " << caption << " dialog";
    return nullptr;
  }
  static void Type(QWidget* dialog, const char* edit, const std::string& text) {
    dialog->findChild<QLineEdit*>(edit)->setText(QString::fromStdString(text));
  }
  static void Press(QWidget* dialog, const char* button) {
    dialog->findChild<QAbstractButton*>(button)->click();
  }
  // The host calls that show and change the editor, in order.
  TLines EditorCalls() {
    TLines calls;
    for (const std::string& line : host_.Log()) {
      for (const char* prefix :
           {"FindModule", "OpenSourceFile", "GetEditor", "BringSourceToFront",
            "GetEditView", "SetViewPos", "CharPosToOffset", "NewUndoable",
            "CopyUpTo", "DeleteUpTo", "InsertText", "WriterFreed"}) {
        if (line.find(prefix) != std::string::npos) {
          calls.push_back(line.substr(line.find(prefix)));
          break;
        }
      }
    }
    return calls;
  }
  static void DeleteLater() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(FindReplaceTest, TheCommandsNeedTheUnitListWindow) {
  struct Case {
    const char* command;
    const char* caption;
    const char* message;
  };
  const Case cases[] = {
      {"GF", "Find", "You will have to open the unitlist first..."},
      {"GFR", "Replace", "You did not say the magic word!!! (Parse)"},
  };
  for (const auto& c : cases) {
    script_.Answer("OK");
    EXPECT_TRUE(host_.ClickMenuItem(c.command));
    EXPECT_EQ(script_.Windows().back().text, c.message) << c.command;
    EXPECT_TRUE(VisibleWindowsCaptioned(c.caption).empty()) << c.command;
  }
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(FindReplaceTest, FindNextShowsEachOccurrenceInTurn) {
  WriteUnits("unit Main;\r\nconst A = 'foo'; B = 'FOO';\r\n",
             "unit Second;\r\n\t// foo\r\n");
  QWidget* dialog = OpenDialog("GF", "Find");
  ASSERT_NE(dialog, nullptr);
  Type(dialog, "FindEdit", "foo");
  const std::string main = Name("MAIN.PAS");
  const std::string second = Name("SECOND.PAS");

  host_.ClearLog();
  Press(dialog, "FindNextButton");
  EXPECT_EQ(EditorCalls(),
            (TLines{"FindModule " + main + " -> none", "OpenSourceFile " + main,
                    "FindModule " + main + " -> found", "GetEditor " + main,
                    "BringSourceToFront " + main, "GetEditView " + main + " 0",
                    "SetViewPos " + main + " 1 col=1 line=2",
                    "SetViewPos " + main + " 0 col=12 line=2"}));
  // The second occurrence in that line is never found; an open file is
  // just brought to the front.
  host_.ClearLog();
  Press(dialog, "FindNextButton");
  Press(dialog, "FindNextButton");
  EXPECT_EQ(
      EditorCalls(),
      (TLines{"FindModule " + second + " -> none", "OpenSourceFile " + second,
              "FindModule " + second + " -> found", "GetEditor " + second,
              "BringSourceToFront " + second, "GetEditView " + second + " 0",
              "SetViewPos " + second + " 1 col=1 line=2",
              "SetViewPos " + second + " 0 col=5 line=2"}));
  // At the end nothing is shown or said, and the dialog stays open.
  host_.ClearLog();
  Press(dialog, "FindNextButton");
  Press(dialog, "FindNextButton");
  EXPECT_EQ(EditorCalls(), TLines{});
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(FindReplaceTest, ReplaceAsksYesNoAllAndClosesAtTheEnd) {
  WriteUnits("x := foo;\r\ny := foo;\r\nz := Foo;\r\n", "w := fOo;\n");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  QPointer<QWidget> alive(dialog);
  Type(dialog, "FindEdit", "foo");
  Type(dialog, "ReplaceEdit", "a");

  script_.Answer("Yes");
  host_.ClearLog();
  Press(dialog, "ReplaceButton");
  EXPECT_EQ(Buffer("Main.pas"), "x := a;\r\ny := foo;\r\nz := Foo;\r\n");
  const std::string main = Name("MAIN.PAS");
  TLines calls = EditorCalls();
  // After showing and checking the place: the replacement, in order.
  TLines tail(calls.end() - 6, calls.end());
  EXPECT_EQ(tail,
            (TLines{"CharPosToOffset " + main + " char=5 line=1 -> 5",
                    "NewUndoableWriter " + main, "CopyUpTo 5", "DeleteUpTo 8",
                    "InsertText a", "WriterFreed " + main}));

  script_.Answer("No");
  Press(dialog, "ReplaceButton");
  EXPECT_EQ(Buffer("Main.pas"), "x := a;\r\ny := foo;\r\nz := Foo;\r\n");
  EXPECT_TRUE(dialog->isVisible());

  script_.Answer("All");
  Press(dialog, "ReplaceButton");
  EXPECT_EQ(Buffer("Main.pas"), "x := a;\r\ny := foo;\r\nz := a;\r\n");
  EXPECT_EQ(Buffer("Second.pas"), "w := a;\n");
  for (const auto& seen : script_.Windows()) {
    if (seen.caption != "Confirm") continue;
    EXPECT_EQ(seen.text, "Replace occurrence?");
  }
  EXPECT_EQ(script_.Seen().size(), 4u);  // the load notice and three questions
  EXPECT_FALSE(alive.isNull() ? false : alive->isVisible());
  DeleteLater();
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(FindReplaceTest, EveryReplaceRunBeginsWithASearchOfItsOwn) {
  WriteUnits("one foo\r\ntwo FOO\r\n", "");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  Type(dialog, "FindEdit", "foo");
  Type(dialog, "ReplaceEdit", "x");
  // Find Next shows line 1 with the replace dialog's own text; Replace then
  // goes on to line 2.
  Press(dialog, "FindNextButton");
  EXPECT_EQ(
      int{host_.Services().Module(Name("Main.pas"))->CursorMoves().back().Line},
      1);
  script_.Answer("Yes");
  Press(dialog, "ReplaceButton");
  EXPECT_EQ(Buffer("Main.pas"), "one foo\r\ntwo x\r\n");
  // A Replace press after the end closes the dialog at once.
  Press(dialog, "ReplaceButton");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(FindReplaceTest, ReplacesOnlyWhereTheEditorStillHoldsTheText) {
  std::string wide(40000, ' ');
  WriteUnits("a foo\r\nb foo\r\nc foo\r\n", wide + "foo\r\n");
  SetBuffer("Main.pas", "a foo\r\nb fox\r\nc FOO\r\n");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  Type(dialog, "FindEdit", "foo");
  Type(dialog, "ReplaceEdit", "12345");
  script_.Answer("OK");
  Press(dialog, "ReplaceAllButton");
  // The changed line and the column the editor cannot hold are skipped,
  // without a question; the case-blind match in the buffer is replaced.
  EXPECT_EQ(Buffer("Main.pas"), "a 12345\r\nb fox\r\nc 12345\r\n");
  EXPECT_EQ(Buffer("Second.pas"), wide + "foo\r\n");
  EXPECT_EQ(script_.Windows().back().text, "2" + std::string(kSkipped));
  EXPECT_EQ(int{host_.Services()
                    .Module(Name("Second.pas"))
                    ->CursorMoves()
                    .back()
                    .Col},
            1);
  EXPECT_TRUE(host_.Errors().empty());
}

// Main.pas is saved in Windows-1252 and Second.pas in UTF-8; the dialogs
// hand over UTF-8. Each file is compared and written in its own encoding.
TEST_F(FindReplaceTest, TypedTextMeetsEachFileInItsOwnEncoding) {
  struct TCase {
    const char* label;
    std::string main, second;  // saved, and so the buffers' bytes
    std::string find, replace;
    std::string main_after, second_after;
    int skipped;
  };
  const TCase cases[] = {
      {"a 1252 e-acute found and replaced", "a caf\xE9\r\n", "b caf\u00E9\r\n",
       "\u00E9", "\u00E8", "a caf\xE8\r\n", "b caf\u00E8\r\n", 0},
      {"found ignoring case", "a caf\xE9\r\n", "b caf\u00E9\r\n", "\u00C9", "e",
       "a cafe\r\n", "b cafe\r\n", 0},
      {"a replacement 1252 lacks is skipped", "a caf\xE9\r\n",
       "b caf\u00E9\r\n", "\u00E9", "\u03A9", "a caf\xE9\r\n",
       "b caf\u03A9\r\n", 1},
      // The ASCII line of a 1252 file takes the file's encoding.
      {"ASCII found, 8-bit replacement", "x := '\xE9';\r\nfoo\r\n", "foo\r\n",
       "foo", "\u00E9", "x := '\xE9';\r\n\xE9\r\n", "\u00E9\r\n", 0},
      {"ASCII as before", "a foo\r\n", "b foo\r\n", "FOO", "bar", "a bar\r\n",
       "b bar\r\n", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.label);
    WriteUnits(c.main, c.second);
    // The files stay open in the IDE from the row before.
    for (const auto& [file, text] :
         {std::pair{"Main.pas", c.main}, std::pair{"Second.pas", c.second}}) {
      if (TTestModule* module = host_.Services().Module(Name(file))) {
        module->SetText(text);
      }
    }
    QWidget* dialog = OpenDialog("GFR", "Replace");
    ASSERT_NE(dialog, nullptr);
    Type(dialog, "FindEdit", c.find);
    Type(dialog, "ReplaceEdit", c.replace);
    size_t shown = script_.Windows().size();
    if (c.skipped > 0) script_.Answer("OK");
    Press(dialog, "ReplaceAllButton");
    EXPECT_EQ(Buffer("Main.pas"), c.main_after);
    EXPECT_EQ(Buffer("Second.pas"), c.second_after);
    if (c.skipped > 0) {
      ASSERT_EQ(script_.Windows().size(), shown + 1);
      EXPECT_EQ(script_.Windows().back().text,
                std::to_string(c.skipped) + kSkipped);
    } else {
      EXPECT_EQ(script_.Windows().size(), shown);
    }
    EXPECT_TRUE(host_.Errors().empty());
    DeleteLater();
  }
}

TEST_F(FindReplaceTest, AFailureReachesTheHostAndTheDialogStays) {
  WriteUnits("unit Main;\r\n", "unit Second;\r\n");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  std::filesystem::remove(project_ / "Second.pas");
  Type(dialog, "FindEdit", "foo");
  Press(dialog, "ReplaceAllButton");
  EXPECT_EQ(host_.Errors(), (TLines{"Cannot open file "}));
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(FindReplaceTest, TheSkippedCountFollowsAFailure) {
  WriteUnits("a foo\r\nb foo\r\n", "foo\r\n");
  SetBuffer("Main.pas", "a fox\r\nb foo\r\n");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  std::filesystem::remove(project_ / "Second.pas");
  Type(dialog, "FindEdit", "foo");
  Type(dialog, "ReplaceEdit", "bar");
  script_.Answer("OK");
  Press(dialog, "ReplaceAllButton");
  EXPECT_EQ(host_.Errors(), (TLines{"Cannot open file "}));
  ASSERT_FALSE(script_.Windows().empty());
  EXPECT_EQ(script_.Windows().back().text, "1" + std::string(kSkipped));
  EXPECT_EQ(Buffer("Main.pas"), "a fox\r\nb bar\r\n");
}

TEST_F(FindReplaceTest, AnEditTheEditorRefusesIsReported) {
  WriteUnits("a foo\r\n", "foo\r\n");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  host_.Services().OpenSourceFile(Name("Main.pas"));
  host_.Services().Module(Name("Main.pas"))->SetReadOnly(true);
  Type(dialog, "FindEdit", "foo");
  Type(dialog, "ReplaceEdit", "bar");
  Press(dialog, "ReplaceAllButton");
  ASSERT_EQ(host_.Errors().size(), 1u);
  EXPECT_EQ(
      host_.Errors()[0].rfind("The editor refused the replacement in ", 0), 0u)
      << host_.Errors()[0];
  EXPECT_EQ(Buffer("Main.pas"), "a foo\r\n");
  EXPECT_EQ(Buffer("Second.pas"), "<not open>");  // the run stopped there
}

TEST_F(FindReplaceTest, AnOlderReplaceDialogActsOnItselfOnly) {
  WriteUnits("foo\r\n", "foo\r\n");
  QWidget* older = OpenDialog("GFR", "Replace");
  QWidget* newer = OpenDialog("GFR", "Replace");
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  QPointer<QWidget> older_alive(older);
  Type(older, "FindEdit", "foo");
  Type(older, "ReplaceEdit", "bar");
  Press(older, "ReplaceAllButton");
  EXPECT_EQ(Buffer("Main.pas"), "bar\r\n");
  EXPECT_EQ(Buffer("Second.pas"), "bar\r\n");
  DeleteLater();
  EXPECT_TRUE(older_alive.isNull());
  EXPECT_TRUE(newer->isVisible());
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(FindReplaceTest, ANestedRunThatDestroysTheDialogEndsTheOuterOne) {
  // The project file has no match, so the search lets messages through
  // before it reaches the units: there the same dialog's Replace All runs
  // to the end and destroys the dialog.
  WriteUnits("x foo\r\n", "y foo\r\n");
  QWidget* dialog = OpenDialog("GFR", "Replace");
  ASSERT_NE(dialog, nullptr);
  Type(dialog, "FindEdit", "foo");
  Type(dialog, "ReplaceEdit", "bar");
  QPointer<QWidget> alive(dialog);
  bool nested = false;
  QTimer::singleShot(0, [&] {
    nested = true;
    Press(dialog, "ReplaceAllButton");
  });
  Press(dialog, "ReplaceButton");
  EXPECT_TRUE(nested);
  // Each occurrence replaced once, by the nested run; the outer run asked
  // nothing and touched nothing after.
  EXPECT_EQ(Buffer("Main.pas"), "x bar\r\n");
  EXPECT_EQ(Buffer("Second.pas"), "y bar\r\n");
  for (const auto& seen : script_.Windows()) EXPECT_NE(seen.caption, "Confirm");
  DeleteLater();
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(host_.Errors().empty());
}

}  // namespace
}  // namespace tarnwick::testing
