#include "ide/main_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTimer>

#include "ide/addin_call.h"
#include "ide/compile_command.h"
#include "ide/editor_tabs.h"
#include "ide/language_service.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/tool_runner.h"

namespace tarnwick {

TIdeMainWindow::TIdeMainWindow()
    : tabs_(new TEditorTabs()),
      messages_(new TMessagesPane()),
      position_(new QLabel()),
      tools_(new TToolRunner(*messages_, this)) {
  setWindowTitle("Tarnwick IDE");
  setObjectName("TarnwickIde");
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(tabs_);
  splitter->addWidget(messages_);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  setCentralWidget(splitter);
  statusBar()->addPermanentWidget(position_);
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    UpdateStatus();
    if (TSourceEditor* editor = CurrentEditor()) {
      connect(editor, &QPlainTextEdit::cursorPositionChanged, this,
              &TIdeMainWindow::UpdateStatus, Qt::UniqueConnection);
      // A file shown without colours says why, for as long as it is in
      // front.
      const QString& reason = editor->PlainReason();
      if (!reason.isEmpty()) {
        statusBar()->showMessage(reason);
      } else if (statusBar()->currentMessage() == plain_note_) {
        statusBar()->clearMessage();
      }
      plain_note_ = reason;
    }
  });
  BuildViews();
  BuildCodeViews();
  BuildMenus();
  UpdateStatus();
}

TIdeMainWindow::~TIdeMainWindow() = default;

TSourceEditor* TIdeMainWindow::CurrentEditor() const {
  return tabs_->Current();
}

void TIdeMainWindow::UpdateStatus() {
  TSourceEditor* editor = CurrentEditor();
  // The title names the project and the file in front, for the window list.
  QString title = "Tarnwick IDE";
  if (project_.IsOpen()) title += " - " + project_.BaseName();
  if (editor) title += " - [" + QFileInfo(editor->HostPath()).fileName() + "]";
  setWindowTitle(title);
  if (!editor) {
    position_->clear();
    return;
  }
  const QTextCursor cursor = editor->textCursor();
  const QTextBlock block = cursor.block();
  // The column in bytes of the file, as the add-in counts.
  const int column =
      EncodedLength(QStringView(block.text()).left(cursor.positionInBlock()),
                    editor->Format().encoding) +
      1;
  position_->setText(
      QString("%1: %2").arg(block.blockNumber() + 1).arg(column));
}

bool TIdeMainWindow::OpenProject(const QString& host_path) {
  QString error;
  TIdeProject project;
  if (!project.Open(host_path, &error)) {
    ReportError(error);
    return false;
  }
  project_ = project;
  UpdateStatus();
  statusBar()->showMessage("Project " + project_.HostPath(), 5000);
  StartLanguageServer();
  OpenFile(project_.HostPath());
  if (OnProjectOpened) OnProjectOpened(project_.WindowsName());
  return true;
}

bool TIdeMainWindow::OpenFile(const QString& host_path) {
  QString error;
  if (tabs_->Open(host_path, &error)) return true;
  ReportError(error);
  return false;
}

void TIdeMainWindow::ReportError(const QString& message) {
  messages_->Add(message);
  QMessageBox box(QMessageBox::Warning, "Tarnwick IDE", message,
                  QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TIdeMainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // Asked from inside the add-in (its message pump): close once it returned.
  if (TAddInCall::InAddIn()) {
    event->ignore();
    QTimer::singleShot(100, this, &QWidget::close);
    return;
  }
  if (!tabs_->CloseAll()) {
    event->ignore();
    return;
  }
  closing_ = true;
  tools_->Stop();
  language_->Stop();
  if (OnClosing) OnClosing();
  event->accept();
}

void TIdeMainWindow::OpenProjectCommand() {
  const QString file = QFileDialog::getOpenFileName(
      this, "Open Project", project_.Folder(),
      "Pascal projects (*.dpr *.DPR);;All files (*)");
  if (!file.isEmpty()) OpenProject(file);
}

void TIdeMainWindow::OpenFileCommand() {
  const QString file = QFileDialog::getOpenFileName(
      this, "Open File", project_.Folder(),
      "Pascal sources (*.pas *.PAS *.dpr *.DPR *.inc *.INC);;All files (*)");
  if (!file.isEmpty()) OpenFile(file);
}

void TIdeMainWindow::SaveCommand() {
  if (TSourceEditor* editor = CurrentEditor()) tabs_->SaveEditor(*editor);
}

void TIdeMainWindow::ViewProjectSource() {
  if (project_.IsOpen()) OpenFile(project_.HostPath());
}

namespace {
constexpr char kNoOptionsFile[] = "The project has no options file.";
}  // namespace

void TIdeMainWindow::ViewOptionsFile() {
  if (!project_.IsOpen()) {
    statusBar()->showMessage(kNoOptionsFile, 5000);
    return;
  }
  // Which file holds the options (an .lpi, a .dproj, a .DOF) is the
  // language server's to say, as it reads them.
  const QString project = project_.HostPath();
  language_->Request(
      "workspace/executeCommand", CompilePathsRequest(),
      [this, project](const QJsonValue& result) {
        if (project_.HostPath() != project) return;
        const QString options = CompilePathsOf(result).options_file;
        if (options.isEmpty()) {
          statusBar()->showMessage(kNoOptionsFile, 5000);
          return;
        }
        OpenFile(options);
      },
      [this](const QString& error) { statusBar()->showMessage(error, 5000); });
}

void TIdeMainWindow::NextTab(int step) {
  if (tabs_->count() == 0) return;
  tabs_->setCurrentIndex((tabs_->currentIndex() + step + tabs_->count()) %
                         tabs_->count());
}

void TIdeMainWindow::AboutCommand() {
  QMessageBox::about(this, "About Tarnwick IDE",
                     "Tarnwick IDE\n\nA small IDE for Pascal projects that "
                     "hosts the Tarnwick add-in.");
}

}  // namespace tarnwick
