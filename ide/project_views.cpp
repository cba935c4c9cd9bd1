// The main window's project views: the find results, the exact units and
// the uses graph, each in a dock, and the project settings they run with.
#include <QDockWidget>
#include <QInputDialog>
#include <QStandardPaths>
#include <QStatusBar>

#include "ide/editor_tabs.h"
#include "ide/exact_settings.h"
#include "ide/exact_settings_dialog.h"
#include "ide/exact_units_pane.h"
#include "ide/find_results.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"
#include "ide/uses_graph_pane.h"

namespace tarnwick {
namespace {

constexpr char kNoProject[] = "No project is open.";

QDockWidget* AddDock(QMainWindow* window, const QString& title,
                     const QString& name, QWidget* content,
                     Qt::DockWidgetArea area) {
  auto* dock = new QDockWidget(title, window);
  dock->setObjectName(name);
  dock->setWidget(content);
  window->addDockWidget(area, dock);
  dock->hide();
  return dock;
}

}  // namespace

void TIdeMainWindow::BuildViews() {
  find_results_ = new TFindResultsPane();
  exact_units_ = new TExactUnitsPane();
  uses_graph_ = new TUsesGraphPane();
  find_dock_ = AddDock(this, "Find Results", "FindResultsDock", find_results_,
                       Qt::BottomDockWidgetArea);
  units_dock_ = AddDock(this, "Project Units (exact)", "ExactUnitsDock",
                        exact_units_, Qt::LeftDockWidgetArea);
  graph_dock_ = AddDock(this, "Uses Graph", "UsesGraphDock", uses_graph_,
                        Qt::RightDockWidgetArea);
  auto message = [this](const QString& line) { messages_->Add(line); };
  auto open = [this](const QString& path) { OpenFile(path); };
  find_results_->OnMessage = message;
  find_results_->OnOpen = [this](const QString& path, int line, int column) {
    OpenFileAt(path, line, column);
  };
  exact_units_->OnMessage = message;
  exact_units_->OnOpen = open;
  uses_graph_->OnMessage = message;
  messages_->OnOpenPlace = [this](const QString& path, int line) {
    OpenFileAt(path, line, 1);
  };
  uses_graph_->OnOpen = open;
}

bool TIdeMainWindow::ShowView(QDockWidget* dock) {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return false;
  }
  dock->show();
  dock->raise();
  return true;
}

bool TIdeMainWindow::OpenFileAt(const QString& host_path, int line,
                                int column) {
  if (!OpenFile(host_path)) return false;
  TSourceEditor* editor = tabs_->Find(host_path);
  if (!editor) return false;
  editor->PlaceCursor(line, column);
  editor->centerCursor();
  editor->setFocus();
  return true;
}

void TIdeMainWindow::FindInProjectCommand() {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return;
  }
  bool ok = false;
  const QString text = QInputDialog::getText(this, "Find in Project",
                                             "Text to find:", QLineEdit::Normal,
                                             find_text_, &ok);
  if (!ok || text.isEmpty()) return;
  find_text_ = text;
  FindInProject(text);
}

void TIdeMainWindow::FindInProject(const QString& text) {
  if (!ShowView(find_dock_)) return;
  int unsaved = 0;
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->Editor(i)->IsModified()) ++unsaved;
  }
  // The tool reads the files on disk; the editors' changes are not saved
  // for it, as nothing here writes the project's files.
  if (unsaved > 0) {
    statusBar()->showMessage(
        QString("Find in Project searches the saved files; %1 open file(s) "
                "have unsaved changes.")
            .arg(unsaved),
        10000);
  }
  find_results_->Run(TarnwickProgram(), project_.HostPath(), text, false);
}

void TIdeMainWindow::ProjectSettingsCommand() {
  if (!project_.IsOpen()) {
    messages_->Add(kNoProject);
    return;
  }
  const QString file = TExactSettings::FileOf(project_.HostPath());
  TExactSettings settings;
  QString error;
  if (!settings.Load(file, &error)) {
    ReportError(error);
    return;
  }
  TExactSettingsDialog dialog(settings, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const TExactSettings changed = dialog.Settings();
  if (changed == settings) return;
  if (!changed.Save(file, &error)) ReportError(error);
}

void TIdeMainWindow::ListExactUnits() {
  if (!ShowView(units_dock_)) return;
  TExactSettings settings;
  QString error;
  if (!settings.Load(TExactSettings::FileOf(project_.HostPath()), &error)) {
    messages_->Add(error);
  }
  exact_units_->Run(TarnwickProgram(), project_.HostPath(),
                    settings.Arguments());
}

void TIdeMainWindow::ShowUsesGraph() {
  if (!ShowView(graph_dock_)) return;
  // A graph needs room: half the window the first time.
  if (!graph_sized_) {
    resizeDocks({graph_dock_}, {width() / 2}, Qt::Horizontal);
    graph_sized_ = true;
  }
  TExactSettings settings;
  QString error;
  if (!settings.Load(TExactSettings::FileOf(project_.HostPath()), &error)) {
    messages_->Add(error);
  }
  const QString dot = QStandardPaths::findExecutable("dot");
  if (!uses_graph_->Run(TarnwickProgram(), project_.HostPath(),
                        settings.Arguments(), dot)) {
    ReportError(kNoGraphviz);
  }
}

}  // namespace tarnwick
