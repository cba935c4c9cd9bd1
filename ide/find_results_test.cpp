// Find in Project: the tool's lines read into rows, the pane filled from a
// real `tarnwick find` on the demo project, a row opening its place, and
// a failing or hanging tool reported and cancelled.
#include "ide/find_results.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <string>

#include "ide/editor_tabs.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// The line of Main.pas's first procedure body's "begin".
constexpr int kBeginLine = 61;

TEST(ParseFindLine, ReadsPathLineColumnAndText) {
  struct Case {
    const char* label;
    std::string line;
    bool ok;
    const char* path;
    int line_number;
    int column;
    const char* text;
  };
  const Case cases[] = {
      {"plain", "/p/Main.pas:12:3:  TMainForm = class", true, "/p/Main.pas", 12,
       3, "  TMainForm = class"},
      {"text holds colons", "/p/A.pas:1:1:a := b:c", true, "/p/A.pas", 1, 1,
       "a := b:c"},
      {"path holds a colon", "/p/x:y/A.pas:7:10:t", true, "/p/x:y/A.pas", 7, 10,
       "t"},
      {"carriage return dropped", "/p/A.pas:2:5:t\r", true, "/p/A.pas", 2, 5,
       "t"},
      {"windows-1252 text", "/p/A.pas:3:1:caf\xE9", true, "/p/A.pas", 3, 1,
       "caf\u00E9"},
      {"no column", "/p/A.pas:3:t", false, "", 0, 0, ""},
      {"not a number", "/p/A.pas:x:1:t", false, "", 0, 0, ""},
      {"zero line", "/p/A.pas:0:1:t", false, "", 0, 0, ""},
      {"empty", "", false, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<TFindHit> hit = ParseFindLine(c.line);
    ASSERT_EQ(hit.has_value(), c.ok) << c.label;
    if (!hit) continue;
    EXPECT_EQ(hit->path, QString::fromUtf8(c.path)) << c.label;
    EXPECT_EQ(hit->line, c.line_number) << c.label;
    EXPECT_EQ(hit->column, c.column) << c.label;
    EXPECT_EQ(hit->text, QString::fromUtf8(c.text)) << c.label;
  }
}

// The demo project in a temporary drive, and the IDE's main window (no
// add-in) with it open, running the real tarnwick command.
class FindInProject : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(TARNWICK_EXAMPLES_DIR, drive_.Root() / "examples",
             fs::copy_options::recursive);
    demo_ = drive_.Root() / "examples" / "demo";
    window_.SetTarnwickProgram(TARNWICK_PROGRAM);
    ASSERT_TRUE(window_.OpenProject(Host(demo_ / "DEMO.DPR")));
    window_.resize(1200, 800);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  static QString Host(const fs::path& path) {
    return QString::fromStdString(path.string());
  }

  // A stand-in for the tarnwick command: a shell script.
  QString FakeTool(const std::string& body,
                   const std::string& name = "fake-tarnwick") {
    const fs::path path = drive_.Root() / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return Host(path);
  }

  bool WaitForPane() {
    return QTest::qWaitFor([this] { return !window_.FindResults().Running(); },
                           20000);
  }

  TTempDriveC drive_;
  fs::path demo_;
  TIdeMainWindow window_;
};

TEST_F(FindInProject, FillsTheRowsFromTheToolAndOpensARowsPlace) {
  // What the tool itself prints, to compare the rows with.
  QProcess tool;
  tool.start(TARNWICK_PROGRAM, {"find", Host(demo_ / "DEMO.DPR"), "TMainForm"});
  ASSERT_TRUE(tool.waitForFinished(20000));
  const QList<QByteArray> lines =
      tool.readAllStandardOutput().trimmed().split('\n');
  ASSERT_EQ(tool.exitCode(), 0);

  window_.FindInProject("TMainForm");
  ASSERT_TRUE(WaitForPane());
  const QTreeWidget& rows = window_.FindResults().Rows();
  ASSERT_EQ(rows.topLevelItemCount(), lines.size());
  EXPECT_TRUE(window_.FindResults().Status().startsWith(
      QString::number(lines.size()) + " occurrence"))
      << window_.FindResults().Status().toStdString();

  // The class declaration in Main.pas: line 12, column 3.
  QTreeWidgetItem* declaration = nullptr;
  for (int i = 0; i < rows.topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = rows.topLevelItem(i);
    if (item->text(0).endsWith("Main.pas") && item->text(1) == "12") {
      declaration = item;
    }
  }
  ASSERT_NE(declaration, nullptr);
  EXPECT_EQ(declaration->text(2), "3");
  EXPECT_EQ(declaration->text(3), "TMainForm = class(TForm)");

  // Opened by a double-click on the row.
  QTreeWidget& view = window_.FindResults().Rows();
  const QRect rect = view.visualItemRect(declaration);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  TSourceEditor* editor = window_.Tabs().Current();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->HostPath().endsWith("/Main.pas"));
  EXPECT_EQ(editor->textCursor().blockNumber() + 1, 12);
  EXPECT_EQ(editor->textCursor().positionInBlock(), 2);
  // Searching wrote nothing.
  EXPECT_FALSE(editor->IsModified());
}

TEST_F(FindInProject, SaysWhenNothingIsFound) {
  window_.FindInProject("NoSuchTextAnywhere");
  ASSERT_TRUE(WaitForPane());
  EXPECT_EQ(window_.FindResults().Rows().topLevelItemCount(), 0);
  EXPECT_EQ(window_.FindResults().Status(),
            "\"NoSuchTextAnywhere\" was not found.");
}

// The text is the user's, whatever it starts with: "-1" is searched for,
// not taken for an option.
TEST_F(FindInProject, ATextThatStartsWithADashIsSearchedFor) {
  std::ofstream(demo_ / "Main.pas", std::ios::app) << "{ offset -1 }\n";
  window_.FindInProject("-1");
  ASSERT_TRUE(WaitForPane());
  EXPECT_EQ(window_.FindResults().Status(), "1 occurrence(s) of \"-1\".");
  ASSERT_EQ(window_.FindResults().Rows().topLevelItemCount(), 1);
  EXPECT_EQ(window_.FindResults().Rows().topLevelItem(0)->text(3),
            "{ offset -1 }");
}

TEST_F(FindInProject, ReportsAFailingTool) {
  window_.SetTarnwickProgram(
      FakeTool("echo \"$3:1:1:kept\"; echo 'tarnwick: disk on fire' >&2; "
               "exit 2"));
  window_.FindInProject("x");
  ASSERT_TRUE(WaitForPane());
  // What it printed before failing stays; the reason is in the messages.
  EXPECT_EQ(window_.FindResults().Rows().topLevelItemCount(), 1);
  EXPECT_TRUE(window_.FindResults().Status().contains("failed (status 2)"));
  EXPECT_TRUE(window_.Messages().Text().contains("tarnwick: disk on fire"));
}

TEST_F(FindInProject, AHangingToolCanBeCancelled) {
  window_.SetTarnwickProgram(FakeTool("exec sleep 60"));
  window_.FindInProject("x");
  ASSERT_TRUE(window_.FindResults().Running());
  QElapsedTimer timer;
  timer.start();
  window_.FindResults().Cancel();
  ASSERT_TRUE(WaitForPane());
  EXPECT_TRUE(QTest::qWaitFor(
      [this] {
        return window_.FindResults().Status() == "fake-tarnwick was cancelled.";
      },
      5000))
      << window_.FindResults().Status().toStdString();
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(FindInProject, ANewSearchReplacesOneStillRunning) {
  window_.SetTarnwickProgram(FakeTool("exec sleep 60", "hangs"));
  window_.FindInProject("x");
  window_.SetTarnwickProgram(FakeTool("sleep 1; exit 1", "slow"));
  window_.FindInProject("y");
  // The first run's end is not the second's.
  QTest::qWait(200);
  EXPECT_TRUE(window_.FindResults().Running());
  EXPECT_EQ(window_.FindResults().Status(), "Searching for \"y\"...");
  ASSERT_TRUE(WaitForPane());
  EXPECT_EQ(window_.FindResults().Status(), "\"y\" was not found.");
}

TEST_F(FindInProject, AMissingToolIsReported) {
  window_.SetTarnwickProgram(Host(drive_.Root() / "no-such-tool"));
  window_.FindInProject("x");
  EXPECT_TRUE(QTest::qWaitFor(
      [this] {
        return window_.FindResults().Status().startsWith("Cannot start");
      },
      10000))
      << window_.FindResults().Status().toStdString();
}

TEST_F(FindInProject, AFileShownPlainlySaysWhyWhileInFront) {
  const fs::path wide = demo_ / "Wide.pas";
  std::ofstream(wide) << std::string(TSourceEditor::kPreviewLine + 1, 'w');
  ASSERT_TRUE(window_.OpenFile(Host(wide)));
  QStatusBar* bar = window_.statusBar();
  EXPECT_TRUE(bar->currentMessage().startsWith("Wide.pas has a line longer"))
      << bar->currentMessage().toStdString();
  window_.Tabs().setCurrentIndex(0);
  EXPECT_EQ(bar->currentMessage(), "");
  bar->showMessage("another note");
  window_.Tabs().setCurrentIndex(1);
  window_.Tabs().setCurrentIndex(0);
  EXPECT_EQ(bar->currentMessage(), "");
  bar->showMessage("another note");
  window_.OpenFile(Host(demo_ / "Main.pas"));
  EXPECT_EQ(bar->currentMessage(), "another note");
}

// Pictures for the build's artifacts and the README: the coloured editor
// with a begin/end pair marked, and the results of a Find in Project.
TEST_F(FindInProject, ScreenshotOfTheEditorAndTheResults) {
  ASSERT_TRUE(window_.OpenFile(Host(demo_ / "Main.pas")));
  TSourceEditor* editor = window_.Tabs().Current();
  ASSERT_NE(editor, nullptr);
  const QTextBlock begin =
      editor->document()->findBlockByNumber(kBeginLine - 1);
  ASSERT_EQ(begin.text(), "begin");
  editor->PlaceCursor(kBeginLine, 1);
  editor->ShowLineAtTop(kBeginLine - 12);
  QApplication::processEvents();
  SaveScreenshot(window_.grab().toImage(), "ide-editor.png");

  window_.FindInProject("TContactList");
  ASSERT_TRUE(WaitForPane());
  ASSERT_GT(window_.FindResults().Rows().topLevelItemCount(), 3);
  QTreeWidget& rows = window_.FindResults().Rows();
  const QRect row = rows.visualItemRect(rows.topLevelItem(3));
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(window_.Tabs().Current()->HostPath().endsWith("/Contacts.pas"));
  QApplication::processEvents();
  SaveScreenshot(window_.grab().toImage(), "ide-find-results.png");
}

}  // namespace
}  // namespace tarnwick
