// The main window's side of the language server: one per project, started
// when the project opens; each editor wired to it (Ctrl+click, hovering,
// the context menu's code commands); the outline dock; and the code
// commands of the menus.
#include <QDockWidget>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QStatusBar>
#include <QTextBlock>

#include "ide/code_actions.h"
#include "ide/code_navigation.h"
#include "ide/editor_tabs.h"
#include "ide/exact_settings.h"
#include "ide/find_results.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/messages_pane.h"
#include "ide/outline_pane.h"
#include "ide/source_editor.h"
#include "ide/source_file.h"
#include "ide/text_encoding.h"

namespace tarnwick {

void TIdeMainWindow::BuildCodeViews() {
  language_ = new TLanguageService(*tabs_, this);
  navigation_ = new TCodeNavigation(*language_, this);
  code_actions_ = new TCodeActions(*language_, *tabs_, this);
  outline_ = new TOutlinePane(*language_);
  outline_dock_ = new QDockWidget("Outline", this);
  outline_dock_->setObjectName("OutlineDock");
  outline_dock_->setWidget(outline_);
  addDockWidget(Qt::LeftDockWidgetArea, outline_dock_);
  outline_dock_->hide();
  connect(outline_dock_, &QDockWidget::visibilityChanged, outline_,
          [this](bool visible) {
            if (visible) outline_->Refresh();
          });
  connect(tabs_, &QTabWidget::currentChanged, outline_,
          [this] { outline_->Follow(tabs_->Current()); });

  auto status = [this](const QString& text) {
    statusBar()->showMessage(text, 10000);
  };
  language_->OnMessage = [this](const QString& text) { messages_->Add(text); };
  language_->OnStatus = [this](const QString& text) {
    if (text.isEmpty()) {
      statusBar()->clearMessage();
    } else {
      statusBar()->showMessage(text);
    }
  };
  language_->OnAttach = [this](TSourceEditor& editor) { WireEditor(editor); };
  language_->OnApplyEdit = [this](const QJsonObject& edit, QString* reason) {
    return code_actions_->ApplyEdit(edit, reason);
  };
  tabs_->OnEditorOpened = [this](TSourceEditor& editor) {
    language_->Attach(editor);
  };
  navigation_->OnStatus = status;
  navigation_->OnOpen = [this](const TLspLocation& place) {
    OpenFileAtPosition(place.path, place.range.start);
  };
  navigation_->OnReferences = [this](const QString& name,
                                     const QList<TLspLocation>& places) {
    if (!ShowView(find_dock_)) return;
    language_->Cancel(std::exchange(find_request_, -1));
    const QList<TFindHit> hits = HitsOf(places);
    find_results_->Show(
        hits, project_.Folder(),
        QString("%1 reference(s) of %2.").arg(hits.size()).arg(name));
  };
  code_actions_->OnStatus = status;
  code_actions_->OnError = [this](const QString& text) { ReportError(text); };
}

void TIdeMainWindow::SetLanguageServer(const QString& program,
                                       const QStringList& arguments) {
  server_program_ = program;
  server_arguments_ = arguments;
}

void TIdeMainWindow::StartLanguageServer() {
  TExactSettings settings;
  QString error;
  if (!settings.Load(TExactSettings::FileOf(project_.HostPath()), &error)) {
    messages_->Add(error);
  }
  const bool own = !server_program_.isEmpty();
  language_->Start(own ? server_program_ : TarnwickProgram(),
                   own ? server_arguments_ : QStringList{"lsp"},
                   project_.HostPath(), settings);
}

void TIdeMainWindow::WireEditor(TSourceEditor& editor) {
  TSourceEditor* e = &editor;
  editor.OnFollow = [this, e](int position) {
    navigation_->GoToDefinition(*e, position);
  };
  editor.OnHover = [this, e](int position, const QPoint& global) {
    navigation_->Hover(*e, position, global);
  };
  editor.OnContextMenu = [this, e](QMenu& menu, int position) {
    QAction* first = menu.actions().value(0);
    auto add = [&](const QString& text, const QKeySequence& keys,
                   auto command) {
      QAction* action = new QAction(text, &menu);
      action->setShortcut(keys);
      connect(action, &QAction::triggered, this, [this, e, position, command] {
        if (tabs_->indexOf(e) >= 0) (this->*command)(*e, position);
      });
      menu.insertAction(first, action);
      return action;
    };
    using TCommand = void (TIdeMainWindow::*)(TSourceEditor&, int);
    struct TEntry {
      const char* text;
      const char* keys;
      TCommand command;
    };
    static const TEntry kEntries[] = {
        {"Find &Declaration", "F12", &TIdeMainWindow::DefinitionAt},
        {"Find R&eferences", "Shift+F12", &TIdeMainWindow::ReferencesAt},
        {"Rena&me...", "F2", &TIdeMainWindow::RenameAt},
        {"&Quick Fix...", "Ctrl+.", &TIdeMainWindow::QuickFixAt},
    };
    for (const TEntry& entry : kEntries) {
      add(entry.text, QKeySequence(entry.keys), entry.command)
          ->setEnabled(language_->Usable());
    }
    menu.insertSeparator(first);
  };
}

void TIdeMainWindow::DefinitionAt(TSourceEditor& editor, int position) {
  navigation_->GoToDefinition(editor, position);
}

void TIdeMainWindow::ReferencesAt(TSourceEditor& editor, int position) {
  navigation_->FindReferences(editor, position);
}

void TIdeMainWindow::RenameAt(TSourceEditor& editor, int position) {
  code_actions_->Rename(editor, position);
}

void TIdeMainWindow::QuickFixAt(TSourceEditor& editor, int position) {
  code_actions_->QuickFix(editor, position);
}

void TIdeMainWindow::GoToDefinition() {
  if (TSourceEditor* editor = CurrentEditor()) {
    DefinitionAt(*editor, editor->textCursor().position());
  }
}

void TIdeMainWindow::FindReferences() {
  if (TSourceEditor* editor = CurrentEditor()) {
    ReferencesAt(*editor, editor->textCursor().position());
  }
}

void TIdeMainWindow::RenameSymbol() {
  if (TSourceEditor* editor = CurrentEditor()) {
    RenameAt(*editor, editor->textCursor().position());
  }
}

void TIdeMainWindow::QuickFix() {
  if (TSourceEditor* editor = CurrentEditor()) {
    QuickFixAt(*editor, editor->textCursor().position());
  }
}

bool TIdeMainWindow::OpenFileAtPosition(const QString& host_path,
                                        const TLspPosition& position) {
  if (!OpenFile(host_path)) return false;
  TSourceEditor* editor = tabs_->Find(host_path);
  if (!editor) return false;
  QTextCursor cursor(editor->document());
  cursor.setPosition(DocumentPosition(*editor->document(), position, true));
  editor->setTextCursor(cursor);
  editor->centerCursor();
  editor->setFocus();
  return true;
}

QList<TFindHit> TIdeMainWindow::HitsOf(
    const QList<TLspLocation>& places) const {
  // Each file's lines once: from its editor when open, else from disk.
  QHash<QString, QStringList> lines;
  QList<TFindHit> hits;
  for (const TLspLocation& place : places) {
    auto found = lines.find(place.path);
    if (found == lines.end()) {
      QStringList text;
      if (TSourceEditor* editor = tabs_->Find(place.path)) {
        for (QTextBlock b = editor->document()->firstBlock(); b.isValid();
             b = b.next()) {
          text << b.text();
        }
      } else {
        std::string bytes;
        QString reason;
        if (ReadTextFile(place.path, &bytes, &reason)) {
          text = DecodeFileText(bytes).text.split('\n');
        }
      }
      found = lines.insert(place.path, text);
    }
    hits << TFindHit{place.path, place.range.start.line,
                     place.range.start.character,
                     found->value(place.range.start.line)};
  }
  return hits;
}

}  // namespace tarnwick
