// The exact-mode views: the project settings file, the graph and cycles
// read back, and the units pane and the uses graph (drawn by the real
// Graphviz) as a scripted language server answers them, with the project's
// settings sent at the start and again when they change.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ide/editor_tabs.h"
#include "ide/exact_settings.h"
#include "ide/exact_settings_dialog.h"
#include "ide/exact_units_pane.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/testing/window_on_fake_server.h"
#include "ide/uses_graph.h"
#include "ide/uses_graph_pane.h"
#include "ide/uses_graph_view.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/testing/modal_script.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

QString Host(const fs::path& path) {
  return QString::fromStdString(path.string());
}

TEST(ExactSettings, ReadsWhatItKnowsAndSkipsTheRest) {
  TTempDriveC drive;
  struct Case {
    const char* label;
    std::string file;
    QStringList defines;
    QString target;
  };
  const Case cases[] = {
      {"both",
       "define=DEBUG\ndefine=LEVEL=3\ntarget=delphi-win32\n",
       {"DEBUG", "LEVEL=3"},
       "delphi-win32"},
      {"comments, blanks and CR LF", "# x\r\n\r\ndefine = A \r\n", {"A"}, ""},
      {"unknown keys and garbage", "colour=red\nnonsense\n\x01\x02=\n", {}, ""},
      {"an option is no symbol", "define=--strict\ntarget=--x\n", {}, ""},
      {"the last target counts", "target=a\ntarget=b\n", {}, "b"},
  };
  const fs::path file = drive.Root() / "P.tarnwick";
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << c.file;
    TExactSettings settings;
    QString error;
    ASSERT_TRUE(settings.Load(Host(file), &error)) << c.label;
    EXPECT_EQ(settings.defines, c.defines) << c.label;
    EXPECT_EQ(settings.target, c.target) << c.label;
  }
}

TEST(ExactSettings, SavesBesideTheProjectAndReadsBackTheSame) {
  TTempDriveC drive;
  const QString project = Host(drive.Root() / "App.dpr");
  const QString file = TExactSettings::FileOf(project);
  EXPECT_EQ(file, Host(drive.Root() / "App.tarnwick"));
  TExactSettings settings;
  QString error;
  ASSERT_TRUE(settings.Load(file, &error));  // missing: the defaults
  EXPECT_EQ(settings, TExactSettings());
  settings.defines = {"DEBUG", "VER=3"};
  settings.target = "delphi-win32";
  ASSERT_TRUE(settings.Save(file, &error)) << error.toStdString();
  TExactSettings back;
  ASSERT_TRUE(back.Load(file, &error));
  EXPECT_EQ(back, settings);
  EXPECT_EQ(settings.Arguments(),
            QStringList({"--define", "DEBUG", "--define", "VER=3", "--target",
                         "delphi-win32"}));
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(drive.Root())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "c" || name == "data" || name == "App.tarnwick")
        << name;
  }
}

TEST(ExactSettings, AFolderThatCannotBeWrittenIsReported) {
  TTempDriveC drive;
  TExactSettings settings;
  QString error;
  const QString file = Host(drive.Root() / "missing" / "P.tarnwick");
  EXPECT_FALSE(settings.Save(file, &error));
  EXPECT_TRUE(error.startsWith("Cannot create file " + file));
}

TEST(ExactSettingsDialog, EditsDefinesOneALineAndTheTarget) {
  TExactSettings settings;
  settings.defines = {"A", "B=2"};
  settings.target = "delphi-win32";
  TExactSettingsDialog dialog(settings, nullptr);
  EXPECT_EQ(dialog.Settings(), settings);
  auto* defines = dialog.findChild<QPlainTextEdit*>("Defines");
  auto* target = dialog.findChild<QComboBox*>("Target");
  ASSERT_NE(defines, nullptr);
  ASSERT_NE(target, nullptr);
  defines->setPlainText("  DEBUG \n\nLEVEL=3\n");
  target->setCurrentText("");
  TExactSettings want;
  want.defines = {"DEBUG", "LEVEL=3"};
  EXPECT_EQ(dialog.Settings(), want);
}

TEST(UsesGraph, ReadsTheToolsGraphAndCycles) {
  TUsesGraph graph;
  ASSERT_TRUE(
      ParseUsesDot("digraph uses {\n"
                   "  \"MAIN\" [tooltip=\"/p/Main.pas\"];\n"
                   "  \"Q\" [tooltip=\"/p/a \\\"q\\\\.pas\"];\n"
                   "  \"MAIN\" -> \"Q\";\n"
                   "  \"Q\" -> \"MAIN\" [style=dashed];\n"
                   "}\n",
                   &graph));
  ASSERT_EQ(graph.units.size(), 2u);
  EXPECT_EQ(graph.units[1].name, "Q");
  EXPECT_EQ(graph.units[1].path, "/p/a \"q\\.pas");
  ASSERT_EQ(graph.uses.size(), 2u);
  EXPECT_FALSE(graph.uses[0].implementation);
  EXPECT_TRUE(graph.uses[1].implementation);
  TUsesGraph none;
  EXPECT_FALSE(ParseUsesDot("not a graph\n", &none));

  const QList<QStringList> cycles =
      ParseCycles("A -> B -> A\nC -> C\nnot a cycle\nD -> E\n");
  EXPECT_EQ(cycles, QList<QStringList>({{"A", "B"}, {"C"}}));

  // Red for the units and uses on a cycle only; quotes kept safe.
  graph.uses.push_back({"MAIN", "MAIN", false});
  const QByteArray dot = ToDot(graph, {{"MAIN", "Q"}});
  EXPECT_TRUE(dot.contains("\"MAIN\" -> \"Q\" [color=red, penwidth=2];"))
      << dot.toStdString();
  EXPECT_TRUE(
      dot.contains("\"Q\" -> \"MAIN\" [style=dashed, color=red, penwidth=2];"));
  EXPECT_TRUE(dot.contains("\"MAIN\" -> \"MAIN\";"));
  EXPECT_TRUE(dot.contains("tooltip=\"/p/a \\\"q\\\\.pas\""));
}

TEST(UsesGraph, ReadsTheServersAnswer) {
  QByteArray dot;
  QList<QStringList> cycles;
  EXPECT_TRUE(ReadGraphResult(QJsonValue("digraph uses {}"), &dot, &cycles));
  EXPECT_EQ(dot, "digraph uses {}");
  EXPECT_TRUE(cycles.isEmpty());
  EXPECT_TRUE(ReadGraphResult(
      QJsonObject{{"dot", "digraph uses {}"},
                  {"cycles", QJsonArray{QJsonArray{"A", "B", "A"},
                                        QJsonArray{"C"}, "D -> E -> D"}}},
      &dot, &cycles));
  EXPECT_EQ(cycles, QList<QStringList>({{"A", "B"}, {"C"}, {"D", "E"}}));
  EXPECT_FALSE(ReadGraphResult(QJsonObject{{"units", 1}}, &dot, &cycles));

  const QList<TUnitRow> rows = ReadUnitRows(QJsonObject{
      {"units",
       QJsonArray{QJsonObject{{"name", "A"}, {"uri", "file:///p/a%20b.pas"}},
                  QJsonObject{{"name", "B"}, {"path", "/p/B.pas"}}, "C",
                  QJsonObject{{"path", "/nameless"}}}}});
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].path, "/p/a b.pas");
  EXPECT_EQ(rows[1].path, "/p/B.pas");
  EXPECT_EQ(rows[2].name, "C");
  EXPECT_TRUE(rows[2].path.isEmpty());
  EXPECT_EQ(ReadUnitRows(QJsonArray{"X"}).size(), 1);
}

constexpr char kUnits[] = "workspace/executeCommand:tarnwick.units";
constexpr char kGraph[] = "workspace/executeCommand:tarnwick.graph";

// A project of three units in a temporary drive; the main window with it
// open on a scripted server that answers as `tarnwick lsp` does.
class ExactViews : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"P.dpr", "A.pas", "B.pas"}) {
      ide_.Write(name, "unit X;\nend.\n");
    }
    TExactSettings settings;
    settings.defines = {"DEBUG"};
    settings.target = "delphi-win32";
    QString error;
    ASSERT_TRUE(
        settings.Save(TExactSettings::FileOf(ide_.Path("P.dpr")), &error));
    QJsonArray units;
    for (const char* name : {"A", "B", "P"}) {
      units << QJsonObject{
          {"name", name},
          {"uri",
           ide_.Uri(std::string(name) + (name[0] == 'P' ? ".dpr" : ".pas"))}};
    }
    const QString dot = "digraph uses {\n  \"P\" [tooltip=\"" +
                        ide_.Path("P.dpr") + "\"];\n  \"B\" [tooltip=\"" +
                        ide_.Path("B.pas") + "\"];\n  \"A\" [tooltip=\"" +
                        ide_.Path("A.pas") +
                        "\"];\n  \"P\" -> \"A\";\n  \"A\" -> \"B\";\n"
                        "  \"B\" -> \"A\" [style=dashed];\n}\n";
    on_ = QJsonObject{
        {kUnits, QJsonArray{QJsonObject{
                     {"result", QJsonObject{{"units", units},
                                            {"missing", QJsonArray()}}}}}},
        {kGraph,
         QJsonArray{QJsonObject{
             {"result", QJsonObject{{"dot", dot},
                                    {"cycles", QJsonArray{QJsonArray{
                                                   "A", "B", "A"}}}}}}}},
    };
  }

  TIdeMainWindow& Window() { return ide_.window; }

  TWindowOnFakeServer ide_;
  QJsonObject on_;
};

TEST_F(ExactViews, TheSettingsGoToTheServerAtTheStartAndWhenTheyChange) {
  ASSERT_TRUE(ide_.Open(ide_.Path("P.dpr"), on_));
  const QJsonObject options = ide_.server.Of("initialize")
                                  .first()["params"]
                                  .toObject()["initializationOptions"]
                                  .toObject();
  EXPECT_EQ(options["project"].toString(), ide_.Path("P.dpr"));
  EXPECT_EQ(options["defines"].toArray(), QJsonArray({"DEBUG"}));
  EXPECT_EQ(options["target"].toString(), "delphi-win32");
  // Project > Settings: the target goes.
  TModalScript script;
  script.Do([](QWidget& dialog) {
    auto* target = dialog.findChild<QComboBox*>("Target");
    if (target) target->setCurrentText("");
  });
  script.Answer("OK");
  QMenu* menu = Window().findChild<QMenu*>("ProjectMenu");
  ASSERT_NE(menu, nullptr);
  for (QAction* action : menu->actions()) {
    if (action->text() == "Se&ttings...") action->trigger();
  }
  EXPECT_TRUE(script.Errors().empty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !ide_.server.Of("workspace/didChangeConfiguration").isEmpty();
      },
      10000));
  EXPECT_EQ(ide_.server.Of("workspace/didChangeConfiguration")
                .first()["params"]
                .toObject()["settings"]
                .toObject(),
            QJsonObject({{"project", ide_.Path("P.dpr")},
                         {"defines", QJsonArray{"DEBUG"}},
                         {"target", ""}}));
}

TEST_F(ExactViews, UnitsPaneListsTheServersUnitsAndOpensOne) {
  ASSERT_TRUE(ide_.Open(ide_.Path("P.dpr"), on_));
  Window().ListExactUnits();
  TExactUnitsPane& pane = Window().ExactUnits();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 10000));
  EXPECT_EQ(pane.Status(), "3 unit(s).");
  QStringList names;
  for (int i = 0; i < pane.List().count(); ++i) {
    names << pane.List().item(i)->text();
  }
  EXPECT_EQ(names, QStringList({"A", "B", "P"}));
  QListWidget& list = pane.List();
  const QPoint b = list.visualItemRect(list.item(1)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, b);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, b);
  ASSERT_NE(Window().Tabs().Current(), nullptr);
  EXPECT_TRUE(Window().Tabs().Current()->HostPath().endsWith("/B.pas"));
}

TEST_F(ExactViews, UsesGraphDrawsTheCycleRedAndOpensAClickedUnit) {
  if (QStandardPaths::findExecutable("dot").isEmpty()) {
    GTEST_SKIP() << "Graphviz is not installed (scripts/setup.sh installs it)";
  }
  ASSERT_TRUE(ide_.Open(ide_.Path("P.dpr"), on_));
  Window().ShowUsesGraph();
  TUsesGraphPane& pane = Window().UsesGraph();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 20000));
  EXPECT_EQ(pane.Status(),
            "3 unit(s), 1 cycle(s) in red. Click a unit to open it.");
  EXPECT_EQ(pane.Cycles(), QList<QStringList>({{"A", "B"}}));
  // Both uses of the cycle are drawn red, the one from P is not.
  EXPECT_EQ(pane.Svg().count("stroke=\"red\""), 2 * 2 + 2)
      << "two red boxes, two red lines and their two arrow heads";
  TUsesGraphView& view = pane.View();
  ASSERT_FALSE(view.Empty());
  const QRectF b = view.UnitRect(1);
  ASSERT_FALSE(b.isEmpty());
  EXPECT_EQ(view.UnitAt(b.center()), 1);
  EXPECT_EQ(view.UnitAt(b.bottomRight() + QPointF(500, 500)), -1);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                    view.mapFromScene(b.center()));
  ASSERT_NE(Window().Tabs().Current(), nullptr);
  EXPECT_TRUE(Window().Tabs().Current()->HostPath().endsWith("/B.pas"));
}

TEST_F(ExactViews, WithoutGraphvizTheGraphSaysHowToInstallIt) {
  TUsesGraphPane pane;
  EXPECT_FALSE(pane.Draw("digraph uses {}", {}, ""));
  EXPECT_EQ(pane.Status(), kNoGraphviz);
  EXPECT_TRUE(pane.Status().contains("apt install graphviz"));
}

TEST_F(ExactViews, AServerThatFailsACommandIsSaid) {
  on_[kUnits] = QJsonArray{QJsonObject{
      {"error", QJsonObject{{"code", -32803},
                            {"message", "the project cannot be read"}}}}};
  on_[kGraph] = QJsonArray{QJsonObject{{"result", QJsonObject()}}};
  ASSERT_TRUE(ide_.Open(ide_.Path("P.dpr"), on_));
  Window().ListExactUnits();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Window().ExactUnits().Running(); }, 10000));
  EXPECT_EQ(Window().ExactUnits().Status(), "the project cannot be read");
  if (QStandardPaths::findExecutable("dot").isEmpty()) return;
  Window().ShowUsesGraph();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Window().UsesGraph().Running(); }, 10000));
  EXPECT_EQ(Window().UsesGraph().Status(),
            "The language server gave no graph.");
  EXPECT_TRUE(Window().UsesGraph().View().Empty());
}

}  // namespace
}  // namespace tarnwick
