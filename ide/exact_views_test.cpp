// The exact-mode views: the project settings file, the tool's graph and
// cycles read back, the units pane and the uses graph (drawn by the real
// Graphviz) fed by a stand-in tool that prints what exact mode prints, and
// both on the demo project with the real tool once it has exact mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QListWidget>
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
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/tool_job.h"
#include "ide/uses_graph.h"
#include "ide/uses_graph_pane.h"
#include "ide/uses_graph_view.h"
#include "platform/testing/temp_drive_c.h"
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

// A --cycles run that fails is said to fail: not "0 cycle(s)", whether
// the tool gives it a status of its own or, as older tools did, 1 with no
// cycle listed.
TEST_F(ExactViews, AFailedCyclesRunIsAFailureNotNoCycles) {
  if (QStandardPaths::findExecutable("dot").isEmpty()) {
    GTEST_SKIP() << "Graphviz is not installed (scripts/setup.sh installs it)";
  }
  for (int status : {1, 3}) {
    std::ofstream(tool_)
        << "#!/bin/sh\n"
        << "case \"$*\" in\n"
        << "*--graph*) printf '%s\\n' 'digraph uses {' '  \"P\" "
           "[tooltip=\"/p/P.dpr\"];' '}';;\n"
        << "*--cycles*) echo 'tarnwick: out of memory' >&2; exit " << status
        << ";;\n"
        << "esac\n";
    window_.ShowUsesGraph();
    TUsesGraphPane& pane = window_.UsesGraph();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 10000));
    EXPECT_EQ(pane.Status(),
              QString("tarnwick units --exact --cycles failed (status %1); "
                      "see Messages.")
                  .arg(status));
    EXPECT_TRUE(window_.Messages().Text().contains("tarnwick: out of memory"));
    EXPECT_TRUE(pane.View().Empty());
  }
}

// Above kMaxDrawnUnits dot is not started: the graph is offered as a DOT
// file, and its cycles go to the messages.
TEST_F(ExactViews, AGraphTooLargeForDotIsOfferedAsAFile) {
  std::ofstream(tool_)
      << "#!/bin/sh\n"
      << "case \"$*\" in\n"
      << "*--graph*) echo 'digraph uses {'; i=0; while [ $i -le 1500 ]; do "
         "echo \"  \\\"U$i\\\" [tooltip=\\\"/p/U$i.pas\\\"];\"; "
         "i=$((i+1)); done; echo '  \"U1\" -> \"U2\";'; echo '  \"U2\" -> "
         "\"U1\";'; echo '}';;\n"
      << "*--cycles*) echo 'U1 -> U2 -> U1'; exit 1;;\n"
      << "esac\n";
  const fs::path dot = drive_.Root() / "fake-dot";
  std::ofstream(dot) << "#!/bin/sh\ntouch " << (drive_.Root() / "dot-ran")
                     << "\n";
  chmod(dot.c_str(), 0755);
  TUsesGraphPane pane;
  QStringList messages;
  pane.OnMessage = [&](const QString& line) { messages << line; };
  ASSERT_TRUE(
      pane.Run(Host(tool_), Host(drive_.Root() / "P.dpr"), {}, Host(dot)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pane.Running(); }, 20000));
  EXPECT_EQ(pane.Status(),
            "Too large for dot to draw here (at most 1500 units): the graph "
            "of 1501 unit(s), 1 cycle(s) (listed in Messages); save it as a "
            "DOT file to draw it elsewhere.");
  EXPECT_FALSE(fs::exists(drive_.Root() / "dot-ran"));
  EXPECT_EQ(messages, QStringList({"U1 -> U2 -> U1"}));
  EXPECT_FALSE(pane.SaveButton().isHidden());
  const QString file = Host(drive_.Root() / "uses.dot");
  QString error;
  ASSERT_TRUE(pane.SaveDot(file, &error)) << error.toStdString();
  const std::string saved = ReadBytes(drive_.Root() / "uses.dot");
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
