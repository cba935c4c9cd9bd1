// Find in Project through the language server (a scripted one): the rows
// it fills from the server's occurrences, with each line's text from the
// editor or the file, a row opening its place, and a search that fails,
// is cancelled, is replaced by a newer one, or has no server.
#include "ide/find_results.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <filesystem>

#include "ide/editor_tabs.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/testing/window_on_fake_server.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// The line of Main.pas's first procedure body's "begin".
constexpr int kBeginLine = 61;

QJsonObject Place(const QString& uri, int line, int from, int to) {
  const QJsonObject start{{"line", line}, {"character", from}};
  const QJsonObject end{{"line", line}, {"character", to}};
  return QJsonObject{{"uri", uri},
                     {"range", QJsonObject{{"start", start}, {"end", end}}}};
}

QJsonObject Answer(const QJsonValue& result, int delay = 0) {
  QJsonObject action{{"result", result}};
  if (delay > 0) action["delay"] = delay;
  return action;
}

constexpr char kFind[] = "workspace/executeCommand:tarnwick.find";

class FindInProject : public ::testing::Test {
 protected:
  bool OpenSmall(const QJsonObject& on) {
    project_ = ide_.Write("P.dpr", "program P;\nuses A;\nbegin\nend.\n");
    ide_.Write("A.pas", "unit A;\ninterface\nconst Count = 1;\nend.\n");
    return ide_.Open(project_, on);
  }
  bool WaitForPane() {
    return QTest::qWaitFor(
        [this] { return !ide_.window.FindResults().Running(); }, 10000);
  }
  TIdeMainWindow& Window() { return ide_.window; }

  TWindowOnFakeServer ide_;
  QString project_;
};

TEST_F(FindInProject, FillsTheRowsFromTheServerAndOpensARowsPlace) {
  ASSERT_TRUE(OpenSmall(QJsonObject{
      {kFind,
       QJsonArray{Answer(QJsonArray{Place(ide_.Uri("P.dpr"), 1, 5, 6),
                                    Place(ide_.Uri("A.pas"), 0, 5, 6),
                                    Place(ide_.Uri("A.pas"), 2, 6, 11)})}}}));
  // The open main file has a change on screen that the server saw.
  TSourceEditor* main = Window().Tabs().Current();
  ASSERT_NE(main, nullptr);
  QTextCursor(main->document()).insertText("{x}");
  Window().FindInProject("a", true);
  ASSERT_TRUE(WaitForPane());
  const QTreeWidget& rows = Window().FindResults().Rows();
  ASSERT_EQ(rows.topLevelItemCount(), 3);
  EXPECT_EQ(Window().FindResults().Status(), "3 occurrence(s) of \"a\".");
  struct Want {
    const char* file;
    const char* line;
    const char* column;
    const char* text;
  };
  const Want want[] = {{"P.dpr", "2", "6", "uses A;"},
                       {"A.pas", "1", "6", "unit A;"},
                       {"A.pas", "3", "7", "const Count = 1;"}};
  for (int i = 0; i < 3; ++i) {
    const QTreeWidgetItem* row = rows.topLevelItem(i);
    EXPECT_EQ(row->text(0), want[i].file) << i;
    EXPECT_EQ(row->text(1), want[i].line) << i;
    EXPECT_EQ(row->text(2), want[i].column) << i;
    EXPECT_EQ(row->text(3), want[i].text) << i;
  }
  // The search went with the editor's text and its own arguments.
  const QList<QJsonObject> calls = ide_.server.Of("workspace/executeCommand");
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["params"].toObject()["arguments"].toArray()[0],
            QJsonObject({{"text", "a"}, {"matchCase", true}}));
  EXPECT_EQ(ide_.server.Of("textDocument/didChange").size(), 1);

  QTreeWidget& view = Window().FindResults().Rows();
  const QRect rect = view.visualItemRect(view.topLevelItem(2));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  TSourceEditor* editor = Window().Tabs().Current();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->HostPath().endsWith("/A.pas"));
  EXPECT_EQ(editor->textCursor().blockNumber(), 2);
  EXPECT_EQ(editor->textCursor().positionInBlock(), 6);
  EXPECT_FALSE(editor->IsModified());
}

TEST_F(FindInProject, SaysWhenNothingIsFoundOrTheServerFails) {
  ASSERT_TRUE(OpenSmall(QJsonObject{
      {kFind,
       QJsonArray{
           Answer(QJsonArray()),
           QJsonObject{
               {"error", QJsonObject{{"code", -32803},
                                     {"message", "no project is open"}}}}}}}));
  Window().FindInProject("Nowhere");
  ASSERT_TRUE(WaitForPane());
  EXPECT_EQ(Window().FindResults().Rows().topLevelItemCount(), 0);
  EXPECT_EQ(Window().FindResults().Status(), "\"Nowhere\" was not found.");
  Window().FindInProject("x");
  ASSERT_TRUE(WaitForPane());
  EXPECT_EQ(Window().FindResults().Status(),
            "The search for \"x\" failed: no project is open");
}

TEST_F(FindInProject, ASlowSearchCanBeCancelledOrReplaced) {
  ASSERT_TRUE(OpenSmall(QJsonObject{
      {kFind,
       QJsonArray{Answer(QJsonArray{Place(ide_.Uri("A.pas"), 0, 5, 6)}, 60000),
                  Answer(QJsonArray{Place(ide_.Uri("A.pas"), 0, 5, 6)}, 60000),
                  Answer(QJsonArray(), 300)}}}));
  Window().FindInProject("x");
  ASSERT_TRUE(Window().FindResults().Running());
  Window().FindResults().OnCancel();
  EXPECT_FALSE(Window().FindResults().Running());
  EXPECT_EQ(Window().FindResults().Status(), "The search was cancelled.");
  // The server was told.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ide_.server.Of("$/cancelRequest").size() == 1; }, 10000));
  // A newer search replaces one still out; the older answer never shows.
  Window().FindInProject("y");
  Window().FindInProject("z");
  EXPECT_EQ(Window().FindResults().Status(), "Searching for \"z\"...");
  ASSERT_TRUE(WaitForPane());
  EXPECT_EQ(Window().FindResults().Status(), "\"z\" was not found.");
  EXPECT_EQ(ide_.server.Of("$/cancelRequest").size(), 2);
}

TEST_F(FindInProject, WithoutAServerTheSearchSaysSo) {
  ASSERT_TRUE(OpenSmall(
      QJsonObject{{"initialized", QJsonArray{QJsonObject{{"exit", 1}}}}}));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Window().Language().Usable(); }, 10000));
  Window().FindInProject("x");
  EXPECT_FALSE(Window().FindResults().Running());
  EXPECT_TRUE(Window().FindResults().Status().startsWith(
      "The search for \"x\" failed: The language server is not running"))
      << Window().FindResults().Status().toStdString();
}

TEST_F(FindInProject, AFileShownPlainlySaysWhyWhileInFront) {
  ASSERT_TRUE(OpenSmall({}));
  const QString wide =
      ide_.Write("Wide.pas", std::string(TSourceEditor::kPreviewLine + 1, 'w'));
  ASSERT_TRUE(Window().OpenFile(wide));
  QStatusBar* bar = Window().statusBar();
  EXPECT_TRUE(bar->currentMessage().startsWith("Wide.pas has a line longer"))
      << bar->currentMessage().toStdString();
  Window().Tabs().setCurrentIndex(0);
  EXPECT_EQ(bar->currentMessage(), "");
  bar->showMessage("another note");
  Window().Tabs().setCurrentIndex(1);
  Window().Tabs().setCurrentIndex(0);
  EXPECT_EQ(bar->currentMessage(), "");
  bar->showMessage("another note");
  Window().OpenFile(ide_.Path("A.pas"));
  EXPECT_EQ(bar->currentMessage(), "another note");
}

// Pictures for the build's artifacts and the README: the coloured editor
// with a begin/end pair marked, and the results of a Find in Project on
// the demo project (each line holding the text, as the server finds it).
TEST(FindInProjectScreenshot, TheEditorAndTheResults) {
  TWindowOnFakeServer ide;
  fs::copy(TARNWICK_EXAMPLES_DIR, ide.drive.Root() / "examples",
           fs::copy_options::recursive);
  const fs::path demo = ide.drive.Root() / "examples" / "demo";
  QJsonArray places;
  for (const char* name : {"Contacts.pas", "EditDlg.pas", "Main.pas"}) {
    QFile file(TWindowOnFakeServer::Host(demo / name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      const qsizetype at =
          lines[i].indexOf("TContactList", 0, Qt::CaseInsensitive);
      if (at >= 0) {
        places << Place(UriOfPath(TWindowOnFakeServer::Host(demo / name)), i,
                        static_cast<int>(at), static_cast<int>(at) + 12);
      }
    }
  }
  ASSERT_TRUE(ide.Open(TWindowOnFakeServer::Host(demo / "DEMO.DPR"),
                       QJsonObject{{kFind, QJsonArray{Answer(places)}}}));
  TIdeMainWindow& window = ide.window;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(window.OpenFile(TWindowOnFakeServer::Host(demo / "Main.pas")));
  TSourceEditor* editor = window.Tabs().Current();
  ASSERT_NE(editor, nullptr);
  const QTextBlock begin =
      editor->document()->findBlockByNumber(kBeginLine - 1);
  ASSERT_EQ(begin.text(), "begin");
  editor->PlaceCursor(kBeginLine, 1);
  editor->ShowLineAtTop(kBeginLine - 12);
  QApplication::processEvents();
  SaveScreenshot(window.grab().toImage(), "ide-editor.png");

  window.FindInProject("TContactList");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !window.FindResults().Running(); }, 10000));
  ASSERT_GT(window.FindResults().Rows().topLevelItemCount(), 3);
  QTreeWidget& rows = window.FindResults().Rows();
  const QRect row = rows.visualItemRect(rows.topLevelItem(3));
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_TRUE(window.Tabs().Current()->HostPath().endsWith("/Contacts.pas"));
  QApplication::processEvents();
  SaveScreenshot(window.grab().toImage(), "ide-find-results.png");
}

}  // namespace
}  // namespace tarnwick
