// Replace in Project on a scripted server: the preview lists every
// occurrence with a check box, Replace Selected changes the chosen ones
// (in an open editor as one undo step, in the other files on disk), an
// empty replacement is asked about first, and an editor typed in since the
// search stops it all. A picture of a rename's preview for the README.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ide/code_actions.h"
#include "ide/editor_tabs.h"
#include "ide/main_window.h"
#include "ide/source_editor.h"
#include "ide/testing/window_on_fake_server.h"
#include "ui/testing/modal_script.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;
constexpr char kFind[] = "workspace/executeCommand:tarnwick.find";

QJsonObject Place(const QString& uri, int line, int from, int to) {
  const QJsonObject start{{"line", line}, {"character", from}};
  const QJsonObject end{{"line", line}, {"character", to}};
  return QJsonObject{{"uri", uri},
                     {"range", QJsonObject{{"start", start}, {"end", end}}}};
}

class ReplaceInProject : public ::testing::Test {
 protected:
  void SetUp() override {
    ide_.Write("P.dpr", "program P;\nuses A;\nbegin\n  Total := 0;\nend.\n");
    ide_.Write("A.pas",
               "unit A;\ninterface\nvar Total: Integer;\nimplementation\n"
               "initialization\n  Total := 1;\nend.\n");
    found_ = QJsonArray{Place(ide_.Uri("P.dpr"), 3, 2, 7),
                        Place(ide_.Uri("A.pas"), 2, 4, 9),
                        Place(ide_.Uri("A.pas"), 5, 2, 7)};
  }
  bool Open() {
    return ide_.Open(
        ide_.Path("P.dpr"),
        QJsonObject{{kFind, QJsonArray{QJsonObject{{"result", found_}}}}});
  }
  std::string Read(const std::string& name) {
    std::ifstream in(ide_.drive.Root() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TIdeMainWindow& Window() { return ide_.window; }

  TWindowOnFakeServer ide_;
  QJsonArray found_;
};

TEST_F(ReplaceInProject, ReplacesTheCheckedOccurrencesInEditorsAndFiles) {
  ASSERT_TRUE(Open());
  TSourceEditor* main = Window().Tabs().Current();
  ASSERT_NE(main, nullptr);
  int rows = 0;
  TModalScript script;
  script.Do([&](QWidget& dialog) {
    auto* tree = dialog.findChild<QTreeWidget*>("EditPreviewTree");
    if (!tree) return;
    for (int f = 0; f < tree->topLevelItemCount(); ++f) {
      rows += tree->topLevelItem(f)->childCount();
    }
    // A.pas's declaration stays.
    tree->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
  });
  script.Answer("Replace Selected");
  Window().ReplaceInProject("total", "Sum", false);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Read("A.pas").find("Sum") != std::string::npos; }, kWaitMs));
  EXPECT_TRUE(script.Errors().empty());
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Read("A.pas"),
            "unit A;\ninterface\nvar Total: Integer;\nimplementation\n"
            "initialization\n  Sum := 1;\nend.\n");
  // The open file changed in its editor, one undo step, not on disk.
  EXPECT_EQ(main->toPlainText(),
            "program P;\nuses A;\nbegin\n  Sum := 0;\nend.\n");
  EXPECT_EQ(Read("P.dpr"), "program P;\nuses A;\nbegin\n  Total := 0;\nend.\n");
  main->undo();
  EXPECT_FALSE(main->IsModified());
  EXPECT_EQ(Window().statusBar()->currentMessage(),
            "Replaced 2 occurrences in 2 files. 1 open file was changed in "
            "the editor and not saved.");
}

TEST_F(ReplaceInProject, AnEmptyReplacementIsAskedAboutFirst) {
  ASSERT_TRUE(Open());
  {
    TModalScript script;
    script.Answer("No");
    Window().ReplaceInProject("Total", "", true);
    ASSERT_EQ(script.Windows().size(), 1u);
    EXPECT_EQ(script.Windows()[0].text,
              "Replace \"Total\" with nothing? Every occurrence you leave "
              "checked will be deleted.");
  }
  QTest::qWait(200);
  EXPECT_TRUE(ide_.server.Of("workspace/executeCommand").isEmpty());
  TModalScript script;
  script.Answer("Yes");
  script.Answer("Replace Selected");
  Window().ReplaceInProject("Total", "", true);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Read("A.pas").find("Total") == std::string::npos; },
      kWaitMs));
  EXPECT_EQ(Read("A.pas"),
            "unit A;\ninterface\nvar : Integer;\nimplementation\n"
            "initialization\n   := 1;\nend.\n");
}

TEST_F(ReplaceInProject, AnEditorTypedInSinceTheSearchStopsIt) {
  found_ = QJsonArray{Place(ide_.Uri("P.dpr"), 3, 2, 7)};
  ASSERT_TRUE(
      ide_.Open(ide_.Path("P.dpr"),
                QJsonObject{{kFind, QJsonArray{QJsonObject{{"result", found_},
                                                           {"delay", 500}}}}}));
  TSourceEditor* main = Window().Tabs().Current();
  ASSERT_NE(main, nullptr);
  TModalScript script;
  script.Answer("OK");  // the report
  Window().ReplaceInProject("Total", "Sum", false);
  QTextCursor(main->document()->findBlockByNumber(3)).insertText("{}");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return script.Windows().size() == 1; }, kWaitMs));
  EXPECT_EQ(script.Windows()[0].text,
            "Nothing was replaced: " + ide_.Path("P.dpr").toStdString() +
                " changed while searching; search again.");
  EXPECT_EQ(main->toPlainText(),
            "program P;\nuses A;\nbegin\n{}  Total := 0;\nend.\n");
}

// The README's picture of a rename's preview, on the demo project (the
// end-to-end test takes Replace in Project's with the real server).
TEST(EditPreviewScreenshot, Rename) {
  TWindowOnFakeServer ide;
  fs::copy(TARNWICK_EXAMPLES_DIR, ide.drive.Root() / "examples",
           fs::copy_options::recursive);
  const std::string demo = "examples/demo/";
  QJsonObject changes;
  for (const char* name : {"Contacts.pas", "EditDlg.pas", "Main.pas"}) {
    QFile file(ide.Path(demo + name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QJsonArray edits;
    for (int i = 0; i < lines.size(); ++i) {
      const qsizetype at = lines[i].indexOf("TContactList");
      if (at < 0) continue;
      const int from = static_cast<int>(at);
      // A rename leaves the comments.
      if (lines[i].trimmed().startsWith('{')) continue;
      edits << QJsonObject{{"range", Place({}, i, from, from + 12)["range"]},
                           {"newText", "TAddressList"}};
    }
    if (!edits.isEmpty()) changes[ide.Uri(demo + name)] = edits;
  }
  ASSERT_TRUE(ide.Open(
      ide.Path(demo + "DEMO.DPR"),
      QJsonObject{{"textDocument/rename",
                   QJsonArray{QJsonObject{
                       {"result", QJsonObject{{"changes", changes}}}}}}}));
  TIdeMainWindow& window = ide.window;
  auto picture = [](const QString& file) {
    return [file](QWidget& dialog) {
      dialog.resize(1000, 520);
      QApplication::processEvents();
      SaveScreenshot(dialog.grab().toImage(), file);
    };
  };
  ASSERT_TRUE(window.OpenFile(ide.Path(demo + "Contacts.pas")));
  TSourceEditor* editor = window.Tabs().Current();
  ASSERT_NE(editor, nullptr);
  const int at = editor->toPlainText().indexOf("TContactList");
  ASSERT_GE(at, 0);
  QTextCursor cursor(editor->document());
  cursor.setPosition(at + 2);
  editor->setTextCursor(cursor);
  window.CodeActions().AskName = [](const QString&) {
    return QString("TAddressList");
  };
  TModalScript script;
  script.Do(picture("ide-rename-preview.png"));
  script.Answer("Cancel");
  window.RenameSymbol();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return script.Remaining() == 0; }, kWaitMs));
  EXPECT_TRUE(script.Errors().empty());
}

}  // namespace
}  // namespace tarnwick
