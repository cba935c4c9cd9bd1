// The exact-mode views: the project settings file, the tool's graph and
// cycles read back, the units pane and the uses graph (drawn by the real
// Graphviz) fed by a stand-in tool that prints what exact mode prints, and
// both on the demo project with the real tool once it has exact mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QListWidget>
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
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/uses_graph.h"
#include "ide/uses_graph_pane.h"
#include "ide/uses_graph_view.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

QString Host(const fs::path& path) {
  return QString::fromStdString(path.string());
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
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

// A project of three units in a temporary drive; the main window with it
// open runs a stand-in tool that prints what exact mode prints.
class ExactViews : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"P.dpr", "A.pas", "B.pas"}) {
      std::ofstream(drive_.Root() / name) << "unit X;\nend.\n";
    }
    const std::string root = drive_.Root().string();
    tool_ = drive_.Root() / "fake-tarnwick";
    std::ofstream(tool_)
        << "#!/bin/sh\n"
        << "echo \"$*\" >> " << (drive_.Root() / "calls").string() << "\n"
        << "for a in \"$@\"; do case $a in --graph|--cycles|--paths) "
           "mode=$a;; esac; "
           "done\n"
        << "case $mode in\n"
        << "--graph) echo " << root
        << "/A.pas:3: warning: unknown directive >&2\n"
        << "  printf '%s\\n' 'digraph uses {' '  \"P\" [tooltip=\"" << root
        << "/P.dpr\"];' '  \"B\" [tooltip=\"" << root
        << "/B.pas\"];' '  \"A\" [tooltip=\"" << root
        << "/A.pas\"];' '  \"P\" -> \"A\";' '  \"A\" -> \"B\";' "
           "'  \"B\" -> \"A\" [style=dashed];' '}';;\n"
        << "--cycles) echo 'A -> B -> A'; exit 1;;\n"
        << "--paths) printf '%s\\n' " << root << "/A.pas " << root << "/B.pas "
        << root << "/P.dpr;;\n"
        << "*) echo " << root
        << "/A.pas:3: warning: unknown directive >&2; printf 'A\\nB\\nP\\n';;\n"
        << "esac\n";
    chmod(tool_.c_str(), 0755);
    window_.SetTarnwickProgram(Host(tool_));
    ASSERT_TRUE(window_.OpenProject(Host(drive_.Root() / "P.dpr")));
    window_.resize(1200, 800);
    window_.show();
  }

  TTempDriveC drive_;
  fs::path tool_;
  TIdeMainWindow window_;
};

TEST_F(ExactViews, UnitsPaneListsTheUnitsWithTheSettingsAndShowsWarnings) {
  TExactSettings settings;
  settings.defines = {"DEBUG"};
  settings.target = "delphi-win32";
  QString error;
  ASSERT_TRUE(settings.Save(
      TExactSettings::FileOf(Host(drive_.Root() / "P.dpr")), &error));
  window_.ListExactUnits();
  TExactUnitsPane& pane = window_.ExactUnits();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 10000));
  EXPECT_EQ(pane.Status(), "3 unit(s).");
  QStringList names;
  for (int i = 0; i < pane.List().count(); ++i) {
    names << pane.List().item(i)->text();
  }
  EXPECT_EQ(names, QStringList({"A", "B", "P"}));
  const std::string calls = ReadBytes(drive_.Root() / "calls");
  EXPECT_NE(calls.find("units --exact --define DEBUG --target delphi-win32 " +
                       drive_.Root().string()),
            std::string::npos)
      << calls;
  EXPECT_NE(calls.find("units --exact --define DEBUG --target delphi-win32 "
                       "--paths "),
            std::string::npos)
      << calls;
  EXPECT_TRUE(window_.Messages().Text().contains(
      "/A.pas:3: warning: unknown directive"));
  // A double-click on the warning opens its place.
  TMessagesPane& messages = window_.Messages();
  const QTextBlock warning = messages.document()->findBlockByNumber(
      static_cast<int>(messages.Text().split('\n').indexOf(
          QRegularExpression(".*/A.pas:3: warning: unknown directive"))));
  ASSERT_TRUE(warning.isValid());
  QTextCursor on_warning(warning);
  const QPoint at = messages.cursorRect(on_warning).center() + QPoint(20, 0);
  QTest::mouseDClick(messages.viewport(), Qt::LeftButton, {}, at);
  ASSERT_NE(window_.Tabs().Current(), nullptr);
  EXPECT_TRUE(window_.Tabs().Current()->HostPath().endsWith("/A.pas"));
  EXPECT_EQ(window_.Tabs().Current()->textCursor().blockNumber(), 2);
  // A double-click opens the unit.
  QListWidget& list = pane.List();
  const QPoint b = list.visualItemRect(list.item(1)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, b);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, b);
  ASSERT_NE(window_.Tabs().Current(), nullptr);
  EXPECT_TRUE(window_.Tabs().Current()->HostPath().endsWith("/B.pas"));
}

TEST_F(ExactViews, UsesGraphDrawsTheCycleRedAndOpensAClickedUnit) {
  if (QStandardPaths::findExecutable("dot").isEmpty()) {
    GTEST_SKIP() << "Graphviz is not installed (scripts/setup.sh installs it)";
  }
  window_.ShowUsesGraph();
  TUsesGraphPane& pane = window_.UsesGraph();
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
  ASSERT_NE(window_.Tabs().Current(), nullptr);
  EXPECT_TRUE(window_.Tabs().Current()->HostPath().endsWith("/B.pas"));
}

TEST_F(ExactViews, WithoutGraphvizTheGraphSaysHowToInstallIt) {
  TUsesGraphPane pane;
  EXPECT_FALSE(pane.Run(Host(tool_), Host(drive_.Root() / "P.dpr"), {}, ""));
  EXPECT_EQ(pane.Status(), kNoGraphviz);
  EXPECT_TRUE(pane.Status().contains("apt install graphviz"));
}

TEST_F(ExactViews, AToolWithoutExactModeIsReported) {
  std::ofstream(tool_) << "#!/bin/sh\necho 'usage: tarnwick ...' >&2\nexit 2\n";
  window_.ShowUsesGraph();
  TUsesGraphPane& pane = window_.UsesGraph();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 10000));
  EXPECT_TRUE(pane.Status().contains("ended with status 2"))
      << pane.Status().toStdString();
  EXPECT_TRUE(window_.Messages().Text().contains("usage: tarnwick"));
  EXPECT_TRUE(pane.View().Empty());
}

// The demo project with the real tool, skipped while it has no exact
// mode; the graph's picture goes to the build's artifacts and the README.
TEST(ExactViewsScreenshotTest, DemoProject) {
  TTempDriveC drive;
  fs::copy(TARNWICK_EXAMPLES_DIR, drive.Root() / "examples",
           fs::copy_options::recursive);
  const QString project = Host(drive.Root() / "examples" / "demo" / "DEMO.DPR");
  QProcess tool;
  tool.start(TARNWICK_PROGRAM, {"units", "--exact", project});
  ASSERT_TRUE(tool.waitForFinished(30000));
  if (tool.exitCode() == 2) {
    GTEST_SKIP() << "this tarnwick has no exact mode (units --exact is bad "
                    "usage to it)";
  }
  ASSERT_EQ(tool.exitCode(), 0);
  const QStringList names = QString::fromUtf8(tool.readAllStandardOutput())
                                .split('\n', Qt::SkipEmptyParts);

  TIdeMainWindow window;
  window.SetTarnwickProgram(TARNWICK_PROGRAM);
  ASSERT_TRUE(window.OpenProject(project));
  window.resize(1200, 800);
  window.show();
  window.ListExactUnits();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !window.ExactUnits().Running(); }, 30000));
  QStringList listed;
  for (int i = 0; i < window.ExactUnits().List().count(); ++i) {
    listed << window.ExactUnits().List().item(i)->text();
  }
  EXPECT_EQ(listed, names);

  if (QStandardPaths::findExecutable("dot").isEmpty()) {
    GTEST_SKIP() << "Graphviz is not installed (scripts/setup.sh installs it)";
  }
  window.ShowUsesGraph();
  TUsesGraphPane& pane = window.UsesGraph();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 30000));
  ASSERT_FALSE(pane.View().Empty()) << pane.Status().toStdString();
  // Every unit is drawn where a click finds it.
  for (int i = 0; i < names.size(); ++i) {
    const QRectF rect = pane.View().UnitRect(i);
    EXPECT_FALSE(rect.isEmpty()) << i;
    EXPECT_EQ(pane.View().UnitAt(rect.center()), i);
  }
  SaveScreenshot(window.grab().toImage(), "ide-uses-graph.png");
}

}  // namespace
}  // namespace tarnwick
