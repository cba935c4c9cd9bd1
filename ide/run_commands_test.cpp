// Run > Compile with the project's folders from its language server (a
// scripted one) and a stand-in for fpc that only says it ran: the folders
// and symbols the server gives, and a compile without them, said once,
// when the server cannot say or is not there. Project > View Options File
// opens the file the server names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "ide/editor_tabs.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/testing/window_on_fake_server.h"
#include "platform/testing/scoped_env.h"

namespace tarnwick {
namespace {

constexpr char kPaths[] = "workspace/executeCommand:tarnwick.paths";
constexpr char kNoFolders[] =
    "The language server is not running, so the project is compiled without "
    "its search folders.";
constexpr int kWaitMs = TWindowOnFakeServer::kWaitMs;

QJsonObject Paths(const QJsonArray& units, const QJsonArray& includes,
                  const QJsonArray& defines, const QString& options_file) {
  return QJsonObject{{"unitPath", units},
                     {"includePath", includes},
                     {"defines", defines},
                     {"optionsFile", options_file}};
}

// Chooses the menu command `text` of the menu named `menu`.
void Trigger(TIdeMainWindow& window, const char* menu, const QString& text) {
  QMenu* found = window.findChild<QMenu*>(menu);
  ASSERT_NE(found, nullptr) << menu;
  for (QAction* action : found->actions()) {
    if (action->text() == text) return action->trigger();
  }
  FAIL() << "no command " << text.toStdString();
}

class RunCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // An fpc first on the PATH that only says it ran.
    const QString fpc = QDir(bin_.path()).filePath("fpc");
    QFile script(fpc);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho stand-in compiler\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner |
                          QFile::ExeOwner);
    fpc_ = fpc;
    const std::string path = bin_.path().toStdString() + ":" +
                             qEnvironmentVariable("PATH").toStdString();
    path_ = std::make_unique<TScopedEnv>("PATH", path.c_str());
  }

  // Compiles and waits for the stand-in to end; the messages pane's text.
  static QString Compile(TIdeMainWindow& window) {
    Trigger(window, "RunMenu", "&Compile");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.Messages().Text().contains("Done."); }, kWaitMs));
    return window.Messages().Text();
  }
  // The command line the messages pane shows for the stand-in.
  QString CommandLine(const QString& arguments) const {
    return "> " + fpc_ + " " + arguments;
  }

  QTemporaryDir bin_;
  QString fpc_;
  std::unique_ptr<TScopedEnv> path_;
};

TEST_F(RunCommands, CompileTakesTheFoldersTheServerGives) {
  struct Case {
    const char* label;
    QJsonObject action;  // the server's answer to tarnwick.paths
    const char* arguments;
    QString note;  // said before the compiler runs; "" for nothing
  };
  const Case cases[] = {
      {"folders and symbols, in the server's order",
       QJsonObject{{"result", Paths({"/p/lib", "/p/b"}, {"/p/inc"},
                                    {"DEBUG", "LEVEL:=2"}, "")}},
       "-Mdelphi -vewn -Fu/p/lib -Fu/p/b -Fi/p/inc -dDEBUG -dLEVEL:=2 ./P.dpr",
       ""},
      {"a project with no folders",
       QJsonObject{{"result", Paths({}, {}, {}, "")}}, "-Mdelphi -vewn ./P.dpr",
       ""},
      {"the server cannot say",
       QJsonObject{{"error", QJsonObject{{"code", -32803},
                                         {"message", "no project is open"}}}},
       "-Mdelphi -vewn ./P.dpr",
       "The project's search folders are not known (no project is open), so "
       "it is compiled without them."},
      {"the server dies on the question", QJsonObject{{"exit", 3}},
       "-Mdelphi -vewn ./P.dpr", kNoFolders},
  };
  for (const Case& c : cases) {
    TWindowOnFakeServer ide;
    const QString project = ide.Write("P.dpr", "program P;\nbegin\nend.\n");
    ASSERT_TRUE(ide.Open(project, QJsonObject{{kPaths, QJsonArray{c.action}}}))
        << c.label;
    const QString messages = Compile(ide.window);
    EXPECT_TRUE(messages.contains(CommandLine(c.arguments)))
        << c.label << "\n"
        << messages.toStdString();
    EXPECT_EQ(ide.server.Of("workspace/executeCommand").size(), 1) << c.label;
    if (c.note.isEmpty()) {
      EXPECT_FALSE(messages.contains("compiled without")) << c.label;
    } else {
      EXPECT_EQ(messages.count(c.note), 1) << c.label << "\n"
                                           << messages.toStdString();
      // Said before the compiler's line.
      EXPECT_LT(messages.indexOf(c.note),
                messages.indexOf(CommandLine(c.arguments)))
          << c.label;
    }
  }
}

TEST_F(RunCommands, WithoutAServerCompileGoesOnWithoutFolders) {
  TWindowOnFakeServer ide;
  const QString project = ide.Write("P.dpr", "program P;\nbegin\nend.\n");
  ide.window.SetLanguageServer(QDir(bin_.path()).filePath("no-such-server"),
                               {});
  ide.window.show();
  ASSERT_TRUE(ide.window.OpenProject(project));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ide.window.Language().Usable(); },
                              kWaitMs));
  const QString messages = Compile(ide.window);
  EXPECT_EQ(messages.count(kNoFolders), 1) << messages.toStdString();
  EXPECT_TRUE(messages.contains(CommandLine("-Mdelphi -vewn ./P.dpr")))
      << messages.toStdString();
}

TEST_F(RunCommands, ViewOptionsFileOpensTheFileTheServerNames) {
  struct Case {
    const char* label;
    bool has_options;
    QString status;  // the status bar's message; "" when the file opens
  };
  const Case cases[] = {
      {"the project's .DOF", true, ""},
      {"none", false, "The project has no options file."},
  };
  for (const Case& c : cases) {
    TWindowOnFakeServer ide;
    const QString project = ide.Write("P.dpr", "program P;\nbegin\nend.\n");
    const QString options = ide.Write("P.dof", "[Directories]\n");
    const QJsonObject answer{
        {"result", Paths({}, {}, {}, c.has_options ? options : "")}};
    ASSERT_TRUE(ide.Open(project, QJsonObject{{kPaths, QJsonArray{answer}}}))
        << c.label;
    Trigger(ide.window, "ProjectMenu", "View Options &File");
    if (c.status.isEmpty()) {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            TSourceEditor* editor = ide.window.Tabs().Current();
            return editor && editor->HostPath() == options;
          },
          kWaitMs))
          << c.label;
    } else {
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return ide.window.statusBar()->currentMessage() == c.status; },
          kWaitMs))
          << c.label;
    }
  }
}

}  // namespace
}  // namespace tarnwick
