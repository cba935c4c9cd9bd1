// The main window's menus and their text commands. The IDE's own menus
// stay clear of the letter E, so that Alt+E reaches the add-in's
// "D&EZAVEDO", which lands at index 9 between Tools and Help.
#include <QApplication>
#include <QDockWidget>
#include <QInputDialog>
#include <QKeySequence>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "ide/editor_tabs.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

// Adds a command to `menu`; it runs `command` on the current editor, and
// does nothing while no file is open.
template <class F>
QAction* AddEditorCommand(QMenu* menu, const QString& text,
                          const QKeySequence& keys, TEditorTabs* tabs,
                          F command) {
  QAction* action = menu->addAction(text);
  action->setShortcut(keys);
  QObject::connect(action, &QAction::triggered, menu, [tabs, command] {
    if (TSourceEditor* editor = tabs->Current()) command(*editor);
  });
  return action;
}

// The whole lines the selection touches, selected; for block commands.
QTextCursor SelectedLines(TSourceEditor& editor) {
  QTextCursor cursor = editor.textCursor();
  const int start = cursor.selectionStart();
  int end = cursor.selectionEnd();
  QTextCursor lines(editor.document());
  lines.setPosition(start);
  lines.movePosition(QTextCursor::StartOfBlock);
  const QTextBlock last = editor.document()->findBlock(end);
  // A selection that ends at a line's start leaves that line out.
  if (cursor.hasSelection() && last.position() == end && end > start) --end;
  lines.setPosition(editor.document()->findBlock(end).position() +
                        editor.document()->findBlock(end).length() - 1,
                    QTextCursor::KeepAnchor);
  return lines;
}

// Replaces each selected line by `change(line)`, as one undoable step.
template <class F>
void ChangeLines(TSourceEditor& editor, F change) {
  QTextCursor lines = SelectedLines(editor);
  QStringList text = lines.selectedText().split(QChar::ParagraphSeparator);
  for (QString& line : text) line = change(line);
  lines.beginEditBlock();
  const int start = lines.selectionStart();
  lines.insertText(text.join('\n'));
  const int end = lines.position();
  lines.endEditBlock();
  lines.setPosition(start);
  lines.setPosition(end, QTextCursor::KeepAnchor);
  editor.setTextCursor(lines);
}

}  // namespace

void TIdeMainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  TEditorTabs* tabs = tabs_;

  QMenu* file = bar->addMenu("&File");
  file->setObjectName("FileMenu");
  file->addAction("&Open Project...", QKeySequence("Ctrl+F11"), this,
                  &TIdeMainWindow::OpenProjectCommand);
  file->addAction("Open &File...", QKeySequence::Open, this,
                  &TIdeMainWindow::OpenFileCommand);
  file->addSeparator();
  file->addAction("&Save", QKeySequence::Save, this,
                  &TIdeMainWindow::SaveCommand);
  file->addAction("Save &All", QKeySequence("Ctrl+Shift+S"), tabs,
                  &TEditorTabs::SaveAll);
  file->addAction("&Close", QKeySequence("Ctrl+F4"), this, [tabs] {
    if (tabs->count() > 0) tabs->CloseTab(tabs->currentIndex());
  });
  file->addSeparator();
  file->addAction("E&xit", QKeySequence::Quit, this, &QWidget::close);

  QMenu* edit = bar->addMenu("Ed&it");
  edit->setObjectName("EditMenu");
  AddEditorCommand(edit, "&Undo", QKeySequence::Undo, tabs,
                   [](TSourceEditor& e) { e.undo(); });
  AddEditorCommand(edit, "&Redo", QKeySequence("Ctrl+Shift+Z"), tabs,
                   [](TSourceEditor& e) { e.redo(); });
  edit->addSeparator();
  AddEditorCommand(edit, "Cu&t", QKeySequence::Cut, tabs,
                   [](TSourceEditor& e) { e.cut(); });
  AddEditorCommand(edit, "&Copy", QKeySequence::Copy, tabs,
                   [](TSourceEditor& e) { e.copy(); });
  AddEditorCommand(edit, "&Paste", QKeySequence::Paste, tabs,
                   [](TSourceEditor& e) { e.paste(); });
  AddEditorCommand(edit, "Select &All", QKeySequence::SelectAll, tabs,
                   [](TSourceEditor& e) { e.selectAll(); });
  edit->addSeparator();
  edit->addAction("&Quick Fix...", QKeySequence("Ctrl+."), this,
                  &TIdeMainWindow::QuickFix);

  QMenu* search = bar->addMenu("&Search");
  search->setObjectName("SearchMenu");
  search->addAction("&Find...", QKeySequence::Find, this,
                    &TIdeMainWindow::FindCommand);
  search->addAction("Find &Next", QKeySequence("F3"), this,
                    &TIdeMainWindow::FindNextCommand);
  search->addAction("Find in &Project...", QKeySequence("Ctrl+Shift+F"), this,
                    &TIdeMainWindow::FindInProjectCommand);
  search->addAction("&Replace in Project...", QKeySequence("Ctrl+Shift+H"),
                    this, &TIdeMainWindow::ReplaceInProjectCommand);
  search->addSeparator();
  search->addAction("Find &Declaration", QKeySequence("F12"), this,
                    &TIdeMainWindow::GoToDefinition);
  search->addAction("Find R&eferences", QKeySequence("Shift+F12"), this,
                    &TIdeMainWindow::FindReferences);
  search->addAction("Rena&me...", QKeySequence("F2"), this,
                    &TIdeMainWindow::RenameSymbol);
  search->addSeparator();
  search->addAction("&Go to Line Number...", QKeySequence("Ctrl+G"), this,
                    &TIdeMainWindow::GoToLineCommand);

  QMenu* view = bar->addMenu("&View");
  view->setObjectName("ViewMenu");
  QAction* messages = view->addAction("&Messages");
  messages->setCheckable(true);
  connect(messages, &QAction::toggled, messages_, &QWidget::setVisible);
  connect(view, &QMenu::aboutToShow, this,
          [this, messages] { messages->setChecked(messages_->isVisible()); });
  view->addAction(find_dock_->toggleViewAction());
  view->addAction(units_dock_->toggleViewAction());
  view->addAction(graph_dock_->toggleViewAction());
  view->addAction(outline_dock_->toggleViewAction());
  AddEditorCommand(view, "Zoom &In", QKeySequence::ZoomIn, tabs,
                   [](TSourceEditor& e) { e.zoomIn(); });
  AddEditorCommand(view, "Zoom &Out", QKeySequence::ZoomOut, tabs,
                   [](TSourceEditor& e) { e.zoomOut(); });

  QMenu* project = bar->addMenu("&Project");
  project->setObjectName("ProjectMenu");
  project->addAction("&Open Project...", this,
                     &TIdeMainWindow::OpenProjectCommand);
  project->addAction("View &Source", this, &TIdeMainWindow::ViewProjectSource);
  project->addAction("View Options &File", this,
                     &TIdeMainWindow::ViewOptionsFile);
  project->addAction("Se&ttings...", this,
                     &TIdeMainWindow::ProjectSettingsCommand);

  QMenu* run = bar->addMenu("&Run");
  run->setObjectName("RunMenu");
  run->addAction("&Compile", QKeySequence("Ctrl+F9"), this,
                 [this] { CompileProject(false); });
  run->addAction("&Run", QKeySequence("F9"), this,
                 [this] { CompileProject(true); });
  run->addAction("Program Rese&t", QKeySequence("Ctrl+F2"), this,
                 &TIdeMainWindow::StopProgram);

  QMenu* block = bar->addMenu("&Block");
  block->setObjectName("BlockMenu");
  AddEditorCommand(block, "&Indent", QKeySequence("Ctrl+Shift+I"), tabs,
                   [](TSourceEditor& e) {
                     ChangeLines(e, [](const QString& l) { return "  " + l; });
                   });
  AddEditorCommand(block, "&Unindent", QKeySequence("Ctrl+Shift+U"), tabs,
                   [](TSourceEditor& e) {
                     ChangeLines(e, [](QString l) {
                       for (int i = 0; i < 2 && l.startsWith(' '); ++i)
                         l.remove(0, 1);
                       return l;
                     });
                   });
  AddEditorCommand(block, "&Comment", QKeySequence("Ctrl+/"), tabs,
                   [](TSourceEditor& e) {
                     ChangeLines(e, [](const QString& l) { return "//" + l; });
                   });
  AddEditorCommand(block, "U&ncomment", QKeySequence("Ctrl+Shift+/"), tabs,
                   [](TSourceEditor& e) {
                     ChangeLines(e, [](const QString& l) {
                       return l.startsWith("//") ? l.mid(2) : l;
                     });
                   });
  AddEditorCommand(block, "Upper C&ase", QKeySequence("Ctrl+K, Ctrl+O"), tabs,
                   [](TSourceEditor& e) {
                     ChangeLines(e,
                                 [](const QString& l) { return l.toUpper(); });
                   });
  AddEditorCommand(block, "&Lower Case", QKeySequence("Ctrl+K, Ctrl+L"), tabs,
                   [](TSourceEditor& e) {
                     ChangeLines(e,
                                 [](const QString& l) { return l.toLower(); });
                   });

  QMenu* window = bar->addMenu("&Window");
  window->setObjectName("WindowMenu");
  window->addAction("&Next Window", QKeySequence("Ctrl+Tab"), this,
                    [this] { NextTab(1); });
  window->addAction("&Previous Window", QKeySequence("Ctrl+Shift+Tab"), this,
                    [this] { NextTab(-1); });
  window->addAction("Close &All", tabs, &TEditorTabs::CloseAll);

  QMenu* tools = bar->addMenu("&Tools");
  tools->setObjectName("ToolsMenu");
  tools->addAction("Project &Units", this, &TIdeMainWindow::ListProjectUnits);
  tools->addAction("Project Units (e&xact)", this,
                   &TIdeMainWindow::ListExactUnits);
  tools->addAction("Uses &Graph", this, &TIdeMainWindow::ShowUsesGraph);
  tools->addAction("Free Pascal &Version", this,
                   &TIdeMainWindow::ShowCompilerVersion);

  QMenu* help = bar->addMenu("&Help");
  help->setObjectName("HelpMenu");
  help->addAction("&About Tarnwick IDE...", this,
                  &TIdeMainWindow::AboutCommand);
  help->addAction("About &Qt...", qApp, &QApplication::aboutQt);
}

void TIdeMainWindow::FindCommand() {
  bool ok = false;
  const QString text = QInputDialog::getText(
      this, "Find", "Text to find:", QLineEdit::Normal, find_text_, &ok);
  if (!ok || text.isEmpty()) return;
  find_text_ = text;
  FindNextCommand();
}

void TIdeMainWindow::FindNextCommand() {
  TSourceEditor* editor = CurrentEditor();
  if (!editor || find_text_.isEmpty()) return;
  if (editor->find(find_text_)) return;
  // From the top once more before giving up.
  QTextCursor top(editor->document());
  const QTextCursor found = editor->document()->find(find_text_, top);
  if (found.isNull()) {
    statusBar()->showMessage("Search string '" + find_text_ + "' not found",
                             5000);
    return;
  }
  editor->setTextCursor(found);
}

void TIdeMainWindow::GoToLineCommand() {
  TSourceEditor* editor = CurrentEditor();
  if (!editor) return;
  bool ok = false;
  const int line = QInputDialog::getInt(
      this, "Go to Line Number",
      "Line number:", editor->textCursor().blockNumber() + 1, 1,
      editor->blockCount(), 1, &ok);
  if (ok) editor->PlaceCursor(line, 1);
}

}  // namespace tarnwick
