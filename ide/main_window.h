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
#include <QStringList>
#include <functional>
#include <string>

#include "ide/lsp_locations.h"
#include "ide/project.h"

class QDockWidget;
class QLabel;

namespace tarnwick {

class TCodeActions;
class TCodeNavigation;
class TEditorTabs;
class TExactUnitsPane;
class TFindResultsPane;
class TLanguageService;
class TMessagesPane;
class TOutlinePane;
class TSourceEditor;
class TToolRunner;
class TUsesGraphPane;
struct TFindHit;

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

  // Opens a file and puts the cursor on a protocol position (0-based line,
  // UTF-16 column).
  bool OpenFileAtPosition(const QString& host_path,
                          const TLspPosition& position);

  // The tarnwick command the IDE runs: the one beside the IDE unless set.
  QString TarnwickProgram() const;
  void SetTarnwickProgram(const QString& path) { tarnwick_ = path; }
  // The language server a project opens with: `TarnwickProgram() lsp`
  // unless set (tests set a scripted one). Takes effect at the next
  // project opened.
  void SetLanguageServer(const QString& program, const QStringList& arguments);

  // The project's language server and what is built on it: the editors'
  // greyed inactive code, diagnostics and quick fixes, going to a
  // declaration, references, hover, rename and the outline.
  TLanguageService& Language() const { return *language_; }
  TCodeActions& CodeActions() const { return *code_actions_; }
  TOutlinePane& Outline() const { return *outline_; }
  // The code commands, on the editor in front at its cursor.
  void GoToDefinition();
  void FindReferences();
  void RenameSymbol();
  void QuickFix();

  // The project views, answered by the language server with the project's
  // settings (Project > Settings), over the editors' text as on screen.
  // Search > Find in Project lists each occurrence in the results pane;
  // Replace in Project shows them in a preview with a check box each and
  // replaces the chosen ones; Tools > Project Units (exact) and Uses Graph
  // show the units and their uses.
  TFindResultsPane& FindResults() const { return *find_results_; }
  TExactUnitsPane& ExactUnits() const { return *exact_units_; }
  TUsesGraphPane& UsesGraph() const { return *uses_graph_; }
  void FindInProject(const QString& text, bool match_case = false);
  void ReplaceInProject(const QString& text, const QString& replacement,
                        bool match_case);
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
  void ReplaceInProjectCommand();
  void ProjectSettingsCommand();
  // The code views (code_views.cpp).
  void BuildCodeViews();
  void StartLanguageServer();
  void WireEditor(TSourceEditor& editor);
  void DefinitionAt(TSourceEditor& editor, int position);
  void ReferencesAt(TSourceEditor& editor, int position);
  void RenameAt(TSourceEditor& editor, int position);
  void QuickFixAt(TSourceEditor& editor, int position);
  // The places, each with its line's text (from its editor, else its file).
  QList<TFindHit> HitsOf(const QList<TLspLocation>& places) const;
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
  QString server_program_;
  QStringList server_arguments_;
  TLanguageService* language_ = nullptr;
  TCodeNavigation* navigation_ = nullptr;
  TCodeActions* code_actions_ = nullptr;
  TOutlinePane* outline_ = nullptr;
  QDockWidget* outline_dock_ = nullptr;
  int find_request_ = -1;
  int units_request_ = -1;
  int graph_request_ = -1;
  int compiles_ = 0;  // counts Run > Compile's requests
  TFindResultsPane* find_results_ = nullptr;
  TExactUnitsPane* exact_units_ = nullptr;
  TUsesGraphPane* uses_graph_ = nullptr;
  QDockWidget* find_dock_ = nullptr;
  QDockWidget* units_dock_ = nullptr;
  QDockWidget* graph_dock_ = nullptr;
  bool graph_sized_ = false;
  QString find_text_;
  QString replace_text_;
  QString plain_note_;  // the status bar's note on the file in front
  bool closing_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_MAIN_WINDOW_H_
