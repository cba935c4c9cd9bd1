// The main window's project views: the find results, the exact units and
// the uses graph, each in a dock, answered by the project's language
// server, and the project settings they hold for.
#include <QDockWidget>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStatusBar>

#include "ide/editor_tabs.h"
#include "ide/exact_settings.h"
#include "ide/exact_settings_dialog.h"
#include "ide/exact_units_pane.h"
#include "ide/find_results.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/project_search.h"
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
  find_results_->OnOpen = [this](const QString& path, int line, int column) {
    OpenFileAtPosition(path, {line, column});
  };
  exact_units_->OnOpen = open;
  uses_graph_->OnMessage = message;
  messages_->OnOpenPlace = [this](const QString& path, int line) {
    OpenFileAt(path, line, 1);
  };
  uses_graph_->OnOpen = open;
  // Cancel drops the request; the server is told and the answer ignored.
  find_results_->OnCancel = [this] {
    language_->Cancel(std::exchange(find_request_, -1));
    find_results_->Fail("The search was cancelled.");
  };
  exact_units_->OnCancel = [this] {
    language_->Cancel(std::exchange(units_request_, -1));
    exact_units_->Fail("Cancelled.");
  };
  uses_graph_->OnCancel = [this] {
    language_->Cancel(std::exchange(graph_request_, -1));
  };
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

void TIdeMainWindow::FindInProject(const QString& text, bool match_case) {
  if (!ShowView(find_dock_)) return;
  language_->Cancel(std::exchange(find_request_, -1));
  find_results_->Begin(QString("Searching for \"%1\"...").arg(text));
  const QString folder = project_.Folder();
  find_request_ = language_->Request(
      "workspace/executeCommand", FindTextCommand(text, match_case),
      [this, text, folder](const QJsonValue& result) {
        find_request_ = -1;
        QList<TLspLocation> places;
        for (const TFoundText& found : ReadFoundText(result)) {
          places << found.place;
        }
        const QList<TFindHit> hits = HitsOf(places);
        find_results_->Show(hits, folder,
                            hits.isEmpty()
                                ? QString("\"%1\" was not found.").arg(text)
                                : QString("%1 occurrence(s) of \"%2\".")
                                      .arg(hits.size())
                                      .arg(text));
      },
      [this, text](const QString& error) {
        find_request_ = -1;
        find_results_->Fail(
            QString("The search for \"%1\" failed: %2").arg(text, error));
      });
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
  if (!changed.Save(file, &error)) {
    ReportError(error);
    return;
  }
  // The server greys the code for the new settings and answers by them.
  language_->ChangeSettings(changed);
}

void TIdeMainWindow::ListExactUnits() {
  if (!ShowView(units_dock_)) return;
  language_->Cancel(std::exchange(units_request_, -1));
  exact_units_->Begin("Listing the units of " + project_.BaseName() + "...");
  units_request_ = language_->Request(
      "workspace/executeCommand",
      QJsonObject{{"command", "tarnwick.units"}, {"arguments", QJsonArray()}},
      [this](const QJsonValue& result) {
        units_request_ = -1;
        exact_units_->Show(ReadUnitRows(result));
      },
      [this](const QString& error) {
        units_request_ = -1;
        exact_units_->Fail(error);
      });
}

void TIdeMainWindow::ShowUsesGraph() {
  if (!ShowView(graph_dock_)) return;
  // A graph needs room: half the window the first time.
  if (!graph_sized_) {
    resizeDocks({graph_dock_}, {width() / 2}, Qt::Horizontal);
    graph_sized_ = true;
  }
  language_->Cancel(std::exchange(graph_request_, -1));
  const QString dot = QStandardPaths::findExecutable("dot");
  if (dot.isEmpty()) {
    uses_graph_->Draw({}, {}, dot);
    ReportError(kNoGraphviz);
    return;
  }
  uses_graph_->Begin(
      "Asking for the uses graph of " + project_.BaseName() + "...",
      project_.Folder());
  graph_request_ = language_->Request(
      "workspace/executeCommand",
      QJsonObject{{"command", "tarnwick.graph"}, {"arguments", QJsonArray()}},
      [this, dot](const QJsonValue& result) {
        graph_request_ = -1;
        QByteArray graph;
        QList<QStringList> cycles;
        if (!ReadGraphResult(result, &graph, &cycles)) {
          uses_graph_->Fail("The language server gave no graph.");
          return;
        }
        uses_graph_->Draw(graph, cycles, dot);
      },
      [this](const QString& error) {
        graph_request_ = -1;
        uses_graph_->Fail(error);
      });
}

}  // namespace tarnwick
