// The IDE's main window: the menu bar (nine menus of the IDE's own, room at
// index 9 for an add-in's menu, Help last), the editor tabs, the messages
// pane and a status bar. It holds the current project and runs the
// commands of its menus.
//
// Made and owned by TIde for the program's life; it owns its widgets, the
// project and the programs it runs (compiler, tools). Closing it asks to
// save every modified file first; only when the user lets every tab go is
// OnClosing called (TIde unloads the add-in there) and the window closed.
#ifndef TARNWICK_IDE_MAIN_WINDOW_H_
#define TARNWICK_IDE_MAIN_WINDOW_H_

#include <QMainWindow>
#include <QString>
#include <functional>
#include <string>

#include "ide/project.h"

class QDockWidget;
class QLabel;

namespace tarnwick {

class TEditorTabs;
class TExactUnitsPane;
class TFindResultsPane;
class TMessagesPane;
class TSourceEditor;
class TToolRunner;
class TUsesGraphPane;

class TIdeMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  TIdeMainWindow();
  ~TIdeMainWindow() override;

  TEditorTabs& Tabs() const { return *tabs_; }
  TMessagesPane& Messages() const { return *messages_; }
  const TIdeProject& Project() const { return project_; }

  // Opens the project at `host_path`: its folder becomes the current
  // directory, OnProjectOpened runs with its Windows name, and its main
  // file opens in a tab. On failure the message is shown and the current
  // project, tabs and directory stay as they were. True when it opened.
  bool OpenProject(const QString& host_path);
  // Opens a file in a tab; shows the message when it cannot.
  bool OpenFile(const QString& host_path);
  // Opens a file and puts the cursor on the 1-based `line` and byte
  // `column`.
  bool OpenFileAt(const QString& host_path, int line, int column);
  // Shows `message` literally in a message box (and keeps it in the
  // messages pane); the IDE goes on.
  void ReportError(const QString& message);

  // The tarnwick command the IDE runs: the one beside the IDE unless set.
  QString TarnwickProgram() const;
  void SetTarnwickProgram(const QString& path) { tarnwick_ = path; }

  // The project views. Search > Find in Project runs `tarnwick find` into
  // the results pane; Tools > Project Units (exact) and Uses Graph run
  // exact mode with the project's settings (Project > Settings). They read
  // the saved files and never write the project's files.
  TFindResultsPane& FindResults() const { return *find_results_; }
  TExactUnitsPane& ExactUnits() const { return *exact_units_; }
  TUsesGraphPane& UsesGraph() const { return *uses_graph_; }
  void FindInProject(const QString& text);
  void ListExactUnits();
  void ShowUsesGraph();

  // Called after a project opened, with its Windows name.
  std::function<void(const std::string&)> OnProjectOpened;
  // Called once the user agreed to close, before the window goes.
  std::function<void()> OnClosing;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildViews();
  // Shows `dock` in front, or says that no project is open.
  bool ShowView(QDockWidget* dock);
  void FindInProjectCommand();
  void ProjectSettingsCommand();
  void UpdateStatus();
  TSourceEditor* CurrentEditor() const;

  // Menu commands.
  void OpenProjectCommand();
  void OpenFileCommand();
  void SaveCommand();
  void FindCommand();
  void FindNextCommand();
  void GoToLineCommand();
  // Compiles the project with fpc, then runs it when `run` is set.
  void CompileProject(bool run);
  void StopProgram();
  void ListProjectUnits();
  void ShowCompilerVersion();
  void ViewProjectSource();
  void ViewOptionsFile();
  void NextTab(int step);
  void AboutCommand();

  TEditorTabs* tabs_;
  TMessagesPane* messages_;
  QLabel* position_;
  TToolRunner* tools_;
  TIdeProject project_;
  QString tarnwick_;
  TFindResultsPane* find_results_ = nullptr;
  TExactUnitsPane* exact_units_ = nullptr;
  TUsesGraphPane* uses_graph_ = nullptr;
  QDockWidget* find_dock_ = nullptr;
  QDockWidget* units_dock_ = nullptr;
  QDockWidget* graph_dock_ = nullptr;
  bool graph_sized_ = false;
  QString find_text_;
  QString plain_note_;  // the status bar's note on the file in front
  bool closing_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_MAIN_WINDOW_H_
