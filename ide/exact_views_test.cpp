// The exact-mode views: the project settings file, the graph and cycles
// read back, the units pane and the uses graph (drawn by the real
// Graphviz) as a scripted language server answers them, with the project's
// settings sent at the start and again when they change, and both on the
// demo project with the real `tarnwick lsp`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "ide/editor_tabs.h"
#include "ide/exact_settings.h"
#include "ide/exact_settings_dialog.h"
#include "ide/exact_units_pane.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/testing/window_on_fake_server.h"
#include "ide/tool_job.h"
#include "ide/uses_graph.h"
#include "ide/uses_graph_pane.h"
#include "ide/uses_graph_view.h"
#include "platform/testing/temp_drive_c.h"
#include "ui/testing/modal_script.h"
#include "ui/testing/screenshot.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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

// The settings file is the IDE's own, as the unit cache is the add-in's:
// a link in its place is replaced, so a project cannot make Settings
// overwrite the file it points to.
TEST(ExactSettings, ALinkInItsPlaceIsReplacedNotWrittenThrough) {
  TTempDriveC drive;
  const fs::path outside = drive.Root() / "outside.txt";
  std::ofstream(outside) << "precious\n";
  const fs::path file = drive.Root() / "P.tarnwick";
  fs::create_symlink(outside, file);
  TExactSettings settings;
  settings.defines = {"DEBUG"};
  QString error;
  ASSERT_TRUE(settings.Save(Host(file), &error)) << error.toStdString();
  EXPECT_EQ(ReadBytes(outside), "precious\n");
  EXPECT_FALSE(fs::is_symlink(file));
  TExactSettings back;
  ASSERT_TRUE(back.Load(Host(file), &error));
  EXPECT_EQ(back, settings);
}

// A FIFO in the file's place is refused at once: reading it must not wait
// for a writer, as that would hold the window. A writer that comes after
// a while stands in for the time-out a hang would meet, so a fault fails
// this test instead of hanging it.
TEST(ExactSettings, AFifoInItsPlaceIsRefusedAtOnce) {
  TTempDriveC drive;
  const fs::path file = drive.Root() / "P.tarnwick";
  ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    const auto give_up = std::chrono::steady_clock::now() + 5s;
    while (!done && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(100ms);
      const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);  // a reader was waiting: let it go
    }
  });
  TExactSettings settings;
  QString error;
  const bool loaded = settings.Load(Host(file), &error);
  done = true;
  writer.join();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(error, "Cannot read " + Host(file) + ": not a regular file");
  EXPECT_FALSE(settings.Save(Host(file), &error));
  EXPECT_TRUE(error.startsWith("Cannot create file " + Host(file)))
      << error.toStdString();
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

// What the tool writes for a path with a line break, read back exactly:
// DOT's escapes in the graph, C's in quotes at the start of a warning.
TEST(ToolLines, PathsComeBackAsTheToolWroteThem) {
  TUsesGraph graph;
  ASSERT_TRUE(
      ParseUsesDot("digraph uses {\n"
                   "  \"A\" [tooltip=\"/p/a\\nb\\r\\\\n/A.pas\"];\n"
                   "}\n",
                   &graph));
  ASSERT_EQ(graph.units.size(), 1u);
  EXPECT_EQ(graph.units[0].path, "/p/a\nb\r\\n/A.pas");
  // Back to dot as DOT again, one line per unit.
  EXPECT_TRUE(ToDot(graph, {}).contains("tooltip=\"/p/a\\nb\\r\\\\n/A.pas\""));

  struct TCase {
    const char* label;
    QString line;
    bool ok;
    QString path;
    int line_number;
  };
  const TCase cases[] = {
      {"plain", "/p/A.pas:3: warning: x", true, "/p/A.pas", 3},
      {"a colon in the path", "/p/x:1/A.pas:12: warning: x", true,
       "/p/x:1/A.pas", 12},
      {"quoted with a line break", "\"/p/a\\nb/A.pas\":4: warning: x", true,
       "/p/a\nb/A.pas", 4},
      {"quoted with C's other escapes",
       "\"/p/\\\"q\\\\\\t\\001\\177\u00e9/A.pas\":5: warning: x", true,
       "/p/\"q\\\t\x01\x7f\u00e9/A.pas", 5},
      {"a quote that does not close", "\"/p/A.pas:3: warning: x", false, "", 0},
      {"no line", "\"/p/A.pas\": warning: x", false, "", 0},
      {"no place", "Program stopped.", false, "", 0},
  };
  for (const TCase& c : cases) {
    const std::optional<TPlace> place = ParsePlace(c.line);
    ASSERT_EQ(place.has_value(), c.ok) << c.label;
    if (!place) continue;
    EXPECT_EQ(place->path, c.path) << c.label;
    EXPECT_EQ(place->line, c.line_number) << c.label;
  }
}

// The real tool on a project whose folder's name holds a line break: the
// IDE reads the unit's path from the graph and from a warning as it is.
TEST(ToolLines, AFolderWithALineBreakWithTheRealTool) {
  TTempDriveC drive;
  const fs::path folder = drive.Root() / "a\nb";
  fs::create_directories(folder);
  std::ofstream(folder / "P.dpr") << "program P; uses U; begin end.";
  std::ofstream(folder / "U.pas") << "unit U; {$ENDIF} interface end.";
  const QString project = Host(folder / "P.dpr");
  const QString unit = Host(folder / "U.pas");
  QProcess graph_run;
  graph_run.start(TARNWICK_PROGRAM, {"units", "--exact", "--target",
                                     "fpc-linux-x86_64", "--graph", project});
  ASSERT_TRUE(graph_run.waitForFinished(30000));
  TUsesGraph graph;
  ASSERT_TRUE(ParseUsesDot(graph_run.readAllStandardOutput(), &graph));
  ASSERT_EQ(graph.units.size(), 2u);
  EXPECT_EQ(graph.units[1].name, "U");
  EXPECT_EQ(graph.units[1].path, unit);
  const QStringList errors =
      QString::fromUtf8(graph_run.readAllStandardError()).split('\n');
  ASSERT_FALSE(errors.isEmpty());
  const std::optional<TPlace> place = ParsePlace(errors[0]);
  ASSERT_TRUE(place.has_value()) << errors[0].toStdString();
  EXPECT_EQ(place->path, unit);
  EXPECT_EQ(place->line, 1);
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
    // One cycle, closed, in a list of cycles: appended, since a list
    // braced around one list is that list to some compilers.
    QJsonArray cycles;
    cycles.append(QJsonArray{"A", "B", "A"});
    on_ = QJsonObject{
        {kUnits, QJsonArray{QJsonObject{
                     {"result", QJsonObject{{"units", units},
                                            {"missing", QJsonArray()}}}}}},
        {kGraph,
         QJsonArray{QJsonObject{
             {"result", QJsonObject{{"dot", dot}, {"cycles", cycles}}}}}},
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

// Above kMaxDrawnUnits dot is not started: the graph is offered as a DOT
// file, and its cycles go to the messages.
TEST_F(ExactViews, AGraphTooLargeForDotIsOfferedAsAFile) {
  QByteArray graph = "digraph uses {\n";
  for (int i = 0; i <= 1500; ++i) {
    graph += QString("  \"U%1\" [tooltip=\"/p/U%1.pas\"];\n").arg(i).toUtf8();
  }
  graph += "  \"U1\" -> \"U2\";\n  \"U2\" -> \"U1\";\n}\n";
  const fs::path root = ide_.drive.Root();
  const fs::path dot = root / "fake-dot";
  std::ofstream(dot) << "#!/bin/sh\ntouch " << (root / "dot-ran") << "\n";
  chmod(dot.c_str(), 0755);
  TUsesGraphPane pane;
  QStringList messages;
  pane.OnMessage = [&](const QString& line) { messages << line; };
  pane.Begin("Asking...");
  ASSERT_TRUE(pane.Draw(graph, {{"U1", "U2"}}, Host(dot)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 20000));
  EXPECT_EQ(pane.Status(),
            "Too large for dot to draw here (at most 1500 units): the graph "
            "of 1501 unit(s), 1 cycle(s) (listed in Messages); save it as a "
            "DOT file to draw it elsewhere.");
  EXPECT_FALSE(fs::exists(root / "dot-ran"));
  EXPECT_EQ(messages, QStringList({"U1 -> U2 -> U1"}));
  EXPECT_FALSE(pane.SaveButton().isHidden());
  const QString file = Host(root / "uses.dot");
  QString error;
  ASSERT_TRUE(pane.SaveDot(file, &error)) << error.toStdString();
  const std::string saved = ReadBytes(root / "uses.dot");
  EXPECT_NE(saved.find("\"U1500\" [id=\"unit1500\""), std::string::npos);
  EXPECT_NE(saved.find("\"U1\" -> \"U2\" [color=red, penwidth=2];"),
            std::string::npos);
}

// The limits a job's program runs under: its address space, set in the
// child, and a time after which it is stopped.
TEST(ToolJob, RunsItsProgramUnderLimits) {
  struct TCase {
    const char* label;
    qint64 address_space;
    int time_out_ms;
    QStringList arguments;
    bool ran;
    QString said;  // the output, or the failure
  };
  const TCase cases[] = {
      {"no limits", 0, 0, {"-c", "echo fine"}, true, "fine\n"},
      {"address space",
       qint64{256} << 20,
       0,
       {"-c", "ulimit -v"},
       true,
       "262144\n"},
      {"time",
       0,
       300,
       {"-c", "exec sleep 30"},
       false,
       "sh took longer than 0.3 s and was stopped."},
  };
  for (const TCase& c : cases) {
    TToolJob job(nullptr);
    job.SetLimits(c.address_space, c.time_out_ms);
    std::optional<TJobResult> result;
    job.OnDone = [&](const TJobResult& r) { result = r; };
    job.Start("/bin/sh", c.arguments, QDir::tempPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000))
        << c.label;
    EXPECT_EQ(result->ran, c.ran) << c.label;
    EXPECT_EQ(c.ran ? QString::fromUtf8(result->output) : result->failure,
              c.said)
        << c.label;
  }
}

// The demo project with the real `tarnwick lsp`: the units it lists are
// the command line's exact units; the graph's picture goes to the build's
// artifacts and the README.
TEST(ExactViewsScreenshotTest, DemoProject) {
  TTempDriveC drive;
  fs::copy(TARNWICK_EXAMPLES_DIR, drive.Root() / "examples",
           fs::copy_options::recursive);
  const QString project = Host(drive.Root() / "examples" / "demo" / "DEMO.DPR");
  QProcess tool;
  tool.start(TARNWICK_PROGRAM, {"units", "--exact", project});
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitCode(), 0);
  const QStringList names = QString::fromUtf8(tool.readAllStandardOutput())
                                .split('\n', Qt::SkipEmptyParts);

  TIdeMainWindow window;
  window.SetTarnwickProgram(TARNWICK_PROGRAM);
  ASSERT_TRUE(window.OpenProject(project));
  window.resize(1200, 800);
  window.show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return window.Language().Usable(); }, 30000));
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
