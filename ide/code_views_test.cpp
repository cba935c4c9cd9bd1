// The editor as a client of the language server (a scripted one): greyed
// inactive code that follows the settings, going to a declaration in
// another unit, references into the results, hover, unused units with
// their quick fix, a rename with its preview, the outline, and what a
// slow, stale or dying server must not do to the editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ide/code_actions.h"
#include "ide/editor_diagnostics.h"
#include "ide/editor_tabs.h"
#include "ide/find_results.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/outline_pane.h"
#include "ide/pascal_highlighter.h"
#include "ide/source_editor.h"
#include "ide/testing/window_on_fake_server.h"
#include "ui/testing/modal_script.h"

namespace tarnwick {
namespace {

constexpr int kWaitMs = 10000;

QJsonObject Pos(int line, int character) {
  return {{"line", line}, {"character", character}};
}
QJsonObject Range(int line, int from, int to) {
  return {{"start", Pos(line, from)}, {"end", Pos(line, to)}};
}
QJsonObject Range(int line, int from, int end_line, int to) {
  return {{"start", Pos(line, from)}, {"end", Pos(end_line, to)}};
}
QJsonArray Once(const QJsonObject& action) { return QJsonArray{action}; }
QJsonObject Result(const QJsonValue& result, int delay = 0) {
  QJsonObject action{{"result", result}};
  if (delay > 0) action["delay"] = delay;
  return action;
}
QJsonObject Notify(const QString& method, const QJsonObject& params) {
  return {{"notify",
           QJsonArray{QJsonObject{{"method", method}, {"params", params}}}}};
}

constexpr char kProgram[] =
    "program P;\n"
    "uses A, B;\n"
    "{$IFDEF X}\n"
    "var Y: Integer;\n"
    "{$ENDIF}\n"
    "begin\n"
    "  Run;\n"
    "end.\n";
constexpr char kUnitA[] =
    "unit A;\n"
    "interface\n"
    "procedure Run;\n"
    "implementation\n"
    "procedure Run; begin end;\n"
    "end.\n";

class CodeViews : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_.Write("P.dpr", kProgram);
    ide_.Write("A.pas", kUnitA);
    ide_.Write("A.lfm", "object Run: TButton\nend\n");
    ide_.Write("B.pas", "unit B;\nend.\n");
  }
  bool Open(const QJsonObject& on, const QJsonObject& capabilities = {}) {
    if (!ide_.Open(ide_.Path("P.dpr"), on, capabilities)) return false;
    editor_ = Window().Tabs().Current();
    return editor_ != nullptr;
  }
  TIdeMainWindow& Window() { return ide_.window; }
  // The cursor on `line` (0-based) at `character`.
  void PlaceAt(int line, int character) {
    QTextCursor cursor(editor_->document());
    cursor.setPosition(editor_->document()->findBlockByNumber(line).position() +
                       character);
    editor_->setTextCursor(cursor);
  }
  bool InFront(const char* name, int line, int character) {
    return QTest::qWaitFor(
        [&] {
          TSourceEditor* e = Window().Tabs().Current();
          return e && e->HostPath() == ide_.Path(name) &&
                 e->textCursor().blockNumber() == line &&
                 e->textCursor().positionInBlock() == character;
        },
        kWaitMs);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(ide_.drive.Root() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TWindowOnFakeServer ide_;
  TSourceEditor* editor_ = nullptr;
};

// The format ranges the highlighter gave `block` that are inactive code.
int InactiveSpans(TSourceEditor& editor, int line) {
  const QTextBlock block = editor.document()->findBlockByNumber(line);
  const TEditorColors colors = TEditorColors::ForPalette(editor.palette());
  int spans = 0;
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    if (range.format.foreground().color() == colors.inactive_text) ++spans;
  }
  return spans;
}

// True when the editor's picture has the inactive band across the text
// line `line`.
bool BandOnLine(TSourceEditor& editor, int line) {
  QApplication::processEvents();
  const QImage image = editor.viewport()->grab().toImage();
  const QColor band = TEditorColors::ForPalette(editor.palette()).inactive_back;
  QTextCursor cursor(editor.document()->findBlockByNumber(line));
  const int y = editor.cursorRect(cursor).center().y();
  // The band fills the line's width; a letter's edge may share its colour.
  int pixels = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, y) == band) ++pixels;
  }
  return pixels > image.width() / 2;
}

TEST_F(CodeViews, InactiveCodeIsGreyAndFollowsTheSettings) {
  const QString uri = ide_.Uri("P.dpr");
  auto regions = [&](const QJsonArray& ranges) {
    return Notify("textDocument/inactiveRegions",
                  QJsonObject{{"textDocument", QJsonObject{{"uri", uri}}},
                              {"regions", ranges}});
  };
  ASSERT_TRUE(Open(
      QJsonObject{{"textDocument/didOpen", Once(regions({Range(3, 0, 3, 15)}))},
                  {"workspace/didChangeConfiguration", Once(regions({}))}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return InactiveSpans(*editor_, 3) == 1; },
                              kWaitMs));
  EXPECT_EQ(InactiveSpans(*editor_, 1), 0);
  EXPECT_TRUE(BandOnLine(*editor_, 3));
  EXPECT_FALSE(BandOnLine(*editor_, 1));
  // Lines typed above move the grey with the text.
  PlaceAt(0, 0);
  QTest::keyClicks(editor_, "// note");
  QTest::keyClick(editor_, Qt::Key_Return);
  EXPECT_EQ(InactiveSpans(*editor_, 4), 1);
  EXPECT_EQ(InactiveSpans(*editor_, 3), 0);
  // A change of settings: the server says nothing is inactive now.
  TExactSettings settings;
  settings.defines = {"X"};
  Window().Language().ChangeSettings(settings);
  ASSERT_TRUE(QTest::qWaitFor([&] { return InactiveSpans(*editor_, 4) == 0; },
                              kWaitMs));
  EXPECT_FALSE(BandOnLine(*editor_, 4));
}

TEST_F(CodeViews, TheServersProgressShowsInTheStatusBarUntilItEnds) {
  auto progress = [](const QJsonObject& value) {
    return QJsonObject{
        {"method", "$/progress"},
        {"params", QJsonObject{{"token", "walk"}, {"value", value}}}};
  };
  ASSERT_TRUE(Open(QJsonObject{
      {"initialized",
       Once(QJsonObject{
           {"request", QJsonArray{QJsonObject{
                           {"method", "window/workDoneProgress/create"},
                           {"params", QJsonObject{{"token", "walk"}}}}}},
           {"notify",
            QJsonArray{progress({{"kind", "begin"}, {"title", "Indexing"}}),
                       progress({{"kind", "report"},
                                 {"message", "Indexing 3/13 units"},
                                 {"percentage", 23}})}}})},
      {"textDocument/didChange",
       Once(Notify("$/progress",
                   QJsonObject{{"token", "walk"},
                               {"value", QJsonObject{{"kind", "end"}}}}))}}));
  QStatusBar* bar = Window().statusBar();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return bar->currentMessage() == "Indexing 3/13 units (23%)"; },
      kWaitMs))
      << bar->currentMessage().toStdString();
  QTest::keyClicks(editor_, "x");
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->currentMessage().isEmpty(); },
                              kWaitMs));
}

TEST_F(CodeViews, F12AndCtrlClickGoToTheDeclarationInAnotherUnit) {
  const QJsonObject place{{"uri", ide_.Uri("A.pas")},
                          {"range", Range(0, 5, 6)}};
  ASSERT_TRUE(Open(QJsonObject{
      {"textDocument/definition", Once(Result(QJsonArray{place}))}}));
  PlaceAt(1, 5);
  Window().GoToDefinition();
  ASSERT_TRUE(InFront("A.pas", 0, 5));
  const QJsonObject asked =
      ide_.server.Of("textDocument/definition").first()["params"].toObject();
  EXPECT_EQ(asked["position"].toObject(), Pos(1, 5));
  EXPECT_EQ(asked["textDocument"].toObject()["uri"].toString(),
            ide_.Uri("P.dpr"));

  // Ctrl+click on "A" in the main file's uses clause.
  Window().Tabs().setCurrentWidget(editor_);
  QTextCursor on_a(editor_->document()->findBlockByNumber(1));
  on_a.setPosition(on_a.position() + 5);
  const QPoint point = editor_->cursorRect(on_a).center() + QPoint(3, 0);
  ASSERT_EQ(editor_->PositionAt(point), on_a.position());
  PlaceAt(0, 0);
  QTest::mouseClick(editor_->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    point);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ide_.server.Of("textDocument/definition").size() == 2; },
      kWaitMs));
  ASSERT_TRUE(InFront("A.pas", 0, 5));
}

TEST_F(CodeViews, ShiftF12FillsTheResultsWithTheReferences) {
  const QJsonArray places{
      QJsonObject{{"uri", ide_.Uri("A.pas")}, {"range", Range(2, 10, 13)}},
      QJsonObject{{"uri", ide_.Uri("A.pas")}, {"range", Range(4, 10, 13)}},
      QJsonObject{{"uri", ide_.Uri("P.dpr")}, {"range", Range(6, 2, 5)}}};
  ASSERT_TRUE(
      Open(QJsonObject{{"textDocument/references", Once(Result(places))}}));
  PlaceAt(6, 3);
  Window().FindReferences();
  QTreeWidget& rows = Window().FindResults().Rows();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return rows.topLevelItemCount() == 3; }, kWaitMs));
  EXPECT_EQ(Window().FindResults().Status(), "3 reference(s) of Run.");
  EXPECT_EQ(rows.topLevelItem(1)->text(3), "procedure Run; begin end;");
  EXPECT_EQ(rows.topLevelItem(2)->text(0), "P.dpr");
  EXPECT_TRUE(ide_.server.Of("textDocument/references")
                  .first()["params"]
                  .toObject()["context"]
                  .toObject()["includeDeclaration"]
                  .toBool());
}

TEST_F(CodeViews, HoveringANameShowsItsDeclaration) {
  ASSERT_TRUE(Open(QJsonObject{
      {"textDocument/hover",
       Once(Result(QJsonObject{
           {"contents",
            QJsonObject{
                {"kind", "markdown"},
                {"value", "```pascal\nprocedure Run;\n```\nunit A"}}}}))}}));
  QTextCursor on_run(editor_->document()->findBlockByNumber(6));
  on_run.setPosition(on_run.position() + 3);
  const QPoint point = editor_->cursorRect(on_run).center();
  QHelpEvent event(QEvent::ToolTip, point,
                   editor_->viewport()->mapToGlobal(point));
  QApplication::sendEvent(editor_->viewport(), &event);
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return QToolTip::isVisible() && QToolTip::text().contains("Run"); },
      kWaitMs));
  EXPECT_TRUE(QToolTip::text().contains("procedure Run;"));
  EXPECT_TRUE(QToolTip::text().contains("unit A"));
  EXPECT_FALSE(QToolTip::text().contains("```"));
  QToolTip::hideText();
}

TEST_F(CodeViews, AnUnusedUnitIsUnderlinedAndItsQuickFixIsOneUndoStep) {
  const QString uri = ide_.Uri("P.dpr");
  const QJsonObject unused{{"range", Range(1, 8, 9)},
                           {"severity", 4},
                           {"tags", QJsonArray{1}},
                           {"message", "unit \"B\" not used in P"}};
  const QJsonObject fix{
      {"title", "Remove unused unit"},
      {"kind", "quickfix"},
      {"edit",
       QJsonObject{{"changes", QJsonObject{{uri, QJsonArray{QJsonObject{
                                                     {"range", Range(1, 6, 9)},
                                                     {"newText", ""}}}}}}}}};
  ASSERT_TRUE(Open(QJsonObject{
      {"textDocument/didOpen",
       Once(Notify(
           "textDocument/publishDiagnostics",
           QJsonObject{{"uri", uri}, {"diagnostics", QJsonArray{unused}}}))},
      {"textDocument/codeAction", Once(Result(QJsonArray{fix}))}}));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return editor_->Diagnostics().Count() == 1; }, kWaitMs));
  const QList<QTextEdit::ExtraSelection> marks = editor_->extraSelections();
  bool dashed = false;
  for (const QTextEdit::ExtraSelection& mark : marks) {
    if (mark.format.underlineStyle() == QTextCharFormat::DashUnderline &&
        mark.cursor.selectedText() == "B") {
      dashed = true;
    }
  }
  EXPECT_TRUE(dashed);
  // The quick fix at the unit's name: the menu offers it, it is taken.
  PlaceAt(1, 8);
  // The menu runs its own loop: a timer that ticks in it takes the fix.
  QString offered;
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || menu->actions().isEmpty()) return;
    chooser.stop();
    offered = menu->actions().first()->text();
    QAction* chosen = menu->actions().first();
    menu->close();
    chosen->trigger();
  });
  chooser.start(50);
  Window().QuickFix();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return editor_->document()->findBlockByNumber(1).text() == "uses A;";
      },
      kWaitMs));
  EXPECT_EQ(offered, "Remove unused unit");
  const QJsonObject asked =
      ide_.server.Of("textDocument/codeAction").first()["params"].toObject();
  EXPECT_EQ(asked["context"].toObject()["diagnostics"].toArray().size(), 1);
  editor_->undo();
  EXPECT_EQ(editor_->toPlainText(), kProgram);
}

TEST_F(CodeViews, ARenameShowsEveryChangeAppliesThemAndUndoesFileByFile) {
  const QJsonObject edit{
      {"documentChanges",
       QJsonArray{
           QJsonObject{
               {"textDocument", QJsonObject{{"uri", ide_.Uri("A.pas")},
                                            {"version", QJsonValue()}}},
               {"edits", QJsonArray{QJsonObject{{"range", Range(2, 10, 13)},
                                                {"newText", "Start"}},
                                    QJsonObject{{"range", Range(4, 10, 13)},
                                                {"newText", "Start"}}}}},
           QJsonObject{
               {"textDocument", QJsonObject{{"uri", ide_.Uri("A.lfm")}}},
               {"edits", QJsonArray{QJsonObject{{"range", Range(0, 7, 10)},
                                                {"newText", "Start"}}}}},
           QJsonObject{
               {"textDocument",
                QJsonObject{{"uri", ide_.Uri("P.dpr")}, {"version", 1}}},
               {"edits", QJsonArray{QJsonObject{{"range", Range(6, 2, 5)},
                                                {"newText", "Start"}}}}}}}};
  ASSERT_TRUE(Open(
      QJsonObject{{"textDocument/prepareRename",
                   Once(Result(QJsonObject{{"range", Range(6, 2, 5)},
                                           {"placeholder", "Run"}}))},
                  {"textDocument/rename", Once(Result(edit))}},
      QJsonObject{{"renameProvider", QJsonObject{{"prepareProvider", true}}}}));
  QString asked_for;
  Window().CodeActions().AskName = [&](const QString& now) {
    asked_for = now;
    return QString("Start");
  };
  int rows = 0;
  TModalScript script;
  script.Do([&](QWidget& dialog) {
    if (auto* tree = dialog.findChild<QTreeWidget*>("EditPreviewTree")) {
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        rows += tree->topLevelItem(i)->childCount();
      }
    }
  });
  script.Answer("Rename");
  PlaceAt(6, 3);
  Window().RenameSymbol();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Read("A.pas").find("Start") != std::string::npos; },
      kWaitMs));
  EXPECT_TRUE(script.Errors().empty());
  EXPECT_EQ(asked_for, "Run");
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(ide_.server.Of("textDocument/rename")
                .first()["params"]
                .toObject()["newName"]
                .toString(),
            "Start");
  EXPECT_EQ(Read("A.pas"),
            "unit A;\ninterface\nprocedure Start;\nimplementation\n"
            "procedure Start; begin end;\nend.\n");
  EXPECT_EQ(Read("A.lfm"), "object Start: TButton\nend\n");
  EXPECT_NE(Read("P.dpr").find("  Start;"), std::string::npos);
  // Each file undoes on its own.
  TSourceEditor* a = Window().Tabs().Find(ide_.Path("A.pas"));
  ASSERT_NE(a, nullptr);
  a->undo();
  EXPECT_EQ(a->toPlainText(), kUnitA);
  EXPECT_NE(editor_->toPlainText().indexOf("  Start;"), -1);
}

TEST_F(CodeViews, TheOutlineListsTheDeclarationsAndGoesToOne) {
  const QJsonObject run{{"name", "Run"},
                        {"kind", 12},
                        {"range", Range(2, 0, 14)},
                        {"selectionRange", Range(2, 10, 13)}};
  const QJsonObject unit{{"name", "A"},
                         {"kind", 2},
                         {"range", Range(0, 0, 5, 4)},
                         {"selectionRange", Range(0, 5, 6)},
                         {"children", QJsonArray{run}}};
  ASSERT_TRUE(Open(QJsonObject{
      {"textDocument/documentSymbol", Once(Result(QJsonArray{unit}))}}));
  ASSERT_TRUE(Window().OpenFile(ide_.Path("A.pas")));
  QMenu* view = Window().findChild<QMenu*>("ViewMenu");
  ASSERT_NE(view, nullptr);
  for (QAction* action : view->actions()) {
    if (action->text() == "Outline") action->trigger();
  }
  QTreeWidget& tree = Window().Outline().Tree();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return tree.topLevelItemCount() == 1; }, kWaitMs));
  QTreeWidgetItem* item = tree.topLevelItem(0)->child(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(0), "Run");
  EXPECT_EQ(item->text(1), "function");
  emit tree.itemActivated(item, 0);
  EXPECT_TRUE(InFront("A.pas", 2, 10));
}

TEST_F(CodeViews, AStaleAnswerIsDroppedAndASlowOneNeverBlocksTyping) {
  const QJsonObject place{{"uri", ide_.Uri("A.pas")},
                          {"range", Range(0, 5, 6)}};
  ASSERT_TRUE(Open(QJsonObject{
      {"textDocument/definition", Once(Result(QJsonArray{place}, 800))}}));
  PlaceAt(1, 5);
  Window().GoToDefinition();
  // The answer is out; the editor takes keys meanwhile.
  PlaceAt(0, 0);
  QTest::keyClicks(editor_, "{typed}");
  EXPECT_TRUE(editor_->toPlainText().startsWith("{typed}"));
  QTest::qWait(1500);
  // The answer was about a text that is no more: nothing moved.
  EXPECT_EQ(Window().Tabs().Current(), editor_);
  EXPECT_EQ(Window().Tabs().Find(ide_.Path("A.pas")), nullptr);
  EXPECT_EQ(Window().statusBar()->currentMessage(),
            "The text changed before the answer came.");
}

TEST_F(CodeViews, ADyingServerIsSaidOnceTheEditorGoesOnAndReopeningStartsOne) {
  ASSERT_TRUE(Open(
      QJsonObject{{"textDocument/didChange", Once(QJsonObject{{"exit", 3}})}}));
  QTest::keyClicks(editor_, "x");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Window().Language().Usable(); }, kWaitMs));
  QTest::keyClicks(editor_, "yz");
  QTest::qWait(300);
  const QString messages = Window().Messages().Text();
  EXPECT_EQ(messages.count("The editor goes on without it"), 1)
      << messages.toStdString();
  EXPECT_TRUE(
      messages.contains("The language server ended with status 3. "
                        "The editor goes on without it; reopen the "
                        "project to start it again."))
      << messages.toStdString();
  EXPECT_TRUE(editor_->toPlainText().startsWith("xyz"));
  Window().GoToDefinition();
  EXPECT_EQ(Window().statusBar()->currentMessage(), kNoLanguageServer);
  // Reopening the project starts a server again.
  const int started = ide_.server.Of("initialize").size();
  ASSERT_TRUE(Window().OpenProject(ide_.Path("P.dpr")));
  ASSERT_TRUE(ide_.Ready());
  EXPECT_EQ(ide_.server.Of("initialize").size(), started + 1);
}

}  // namespace
}  // namespace tarnwick
