// The main window's commands that run outside programs: the Free Pascal
// compiler (Run menu) and the tarnwick command (Tools menu). Their output
// goes to the messages pane; a missing program is said there plainly.
// The compiler is given the project's folders as its language server reads
// them from the project's files.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "ide/compile_command.h"
#include "ide/editor_tabs.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/tool_runner.h"

namespace tarnwick {
namespace {

constexpr char kNoCompiler[] =
    "Free Pascal (fpc) was not found on the PATH, so the project cannot be "
    "compiled. Install the Debian package fp-compiler.";
constexpr char kNoProject[] = "No project is open.";
constexpr char kNoSearchFolders[] =
    "The language server is not running, so the project is compiled without "
    "its search folders.";

}  // namespace

void TIdeMainWindow::CompileProject(bool run) {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return;
  }
  const QString fpc = QStandardPaths::findExecutable("fpc");
  if (fpc.isEmpty()) {
    messages_->Add(kNoCompiler);
    return;
  }
  // The compiler reads the files on disk.
  if (!tabs_->SaveAll()) return;
  // The project's folders come from its language server, which reads the
  // project's files; only the newest compile of the project still open
  // goes on when they come.
  const int compile = ++compiles_;
  const QString project = project_.HostPath();
  auto compile_with = [this, run, fpc, compile,
                       project](const TCompilePaths& paths) {
    if (compile != compiles_ || project_.HostPath() != project) return;
    const QStringList arguments =
        FpcArguments(QFileInfo(project).fileName(), paths);
    const QString folder = project_.Folder();
    const QString program = QDir(folder).filePath(project_.BaseName());
    tools_->Run(fpc, arguments, folder, [this, run, program, folder](bool ok) {
      if (ok && run) tools_->Run(program, {}, folder);
    });
  };
  if (!language_->Usable()) {
    messages_->Add(kNoSearchFolders);
    compile_with({});
    return;
  }
  language_->Request(
      "workspace/executeCommand", CompilePathsRequest(),
      [compile_with](const QJsonValue& result) {
        compile_with(CompilePathsOf(result));
      },
      [this, compile_with](const QString& error) {
        // A server that died has said so itself.
        messages_->Add(language_->Usable()
                           ? "The project's search folders are not known (" +
                                 error + "), so it is compiled without them."
                           : QString(kNoSearchFolders));
        compile_with({});
      });
}

void TIdeMainWindow::StopProgram() {
  if (!tools_->Busy()) return;
  tools_->Stop();
  messages_->Add("Program stopped.");
}

void TIdeMainWindow::ListProjectUnits() {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return;
  }
  const QString tarnwick = TarnwickProgram();
  if (!QFileInfo(tarnwick).isExecutable()) {
    messages_->Add("The tarnwick command was not found next to the IDE: " +
                   tarnwick);
    return;
  }
  tools_->Run(tarnwick, {"units", project_.HostPath()}, project_.Folder());
}

QString TIdeMainWindow::TarnwickProgram() const {
  if (!tarnwick_.isEmpty()) return tarnwick_;
  return QDir(QCoreApplication::applicationDirPath()).filePath("tarnwick");
}

void TIdeMainWindow::ShowCompilerVersion() {
  const QString fpc = QStandardPaths::findExecutable("fpc");
  if (fpc.isEmpty()) {
    messages_->Add(kNoCompiler);
    return;
  }
  tools_->Run(fpc, {"-iW"}, QDir::currentPath());
}

}  // namespace tarnwick
