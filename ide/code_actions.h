// The commands that change code through the language server: Rename (F2),
// which shows every change in a preview before it applies them all, each
// file's as one undoable step; quick fixes (Ctrl+. or the context menu),
// such as "Remove unused unit", applied at once as one step; and the
// server's own workspace/applyEdit. Every edit goes through TEditPlan, so
// an edit that does not fit, or a file changed since, is reported and
// nothing is applied.
//
// Owned by the main window; it refers to the service and the tabs, which
// outlive it.
#ifndef TARNWICK_IDE_CODE_ACTIONS_H_
#define TARNWICK_IDE_CODE_ACTIONS_H_

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace tarnwick {

class TEditorTabs;
class TLanguageService;
class TSourceEditor;

class TCodeActions : public QObject {
  Q_OBJECT

 public:
  TCodeActions(TLanguageService& service, TEditorTabs& tabs, QWidget* window);

  // Asks for the new name, shows the preview, applies.
  void Rename(TSourceEditor& editor, int position);
  // Shows the quick fixes for `position` in a menu at the cursor.
  void QuickFix(TSourceEditor& editor, int position);
  // Applies a WorkspaceEdit without a preview; false with the reason.
  bool ApplyEdit(const QJsonObject& edit, QString* reason);
  // Applies one code action (its edit, then its command).
  void Run(const QJsonObject& action);

  // A note for the status bar, and an error for the user.
  std::function<void(const QString&)> OnStatus;
  std::function<void(const QString&)> OnError;

  // What the next rename asks, for tests: given the name now, the new
  // name, or empty to cancel. Unset: a dialog asks.
  std::function<QString(const QString& now)> AskName;

 private:
  void Renamed(const QJsonValue& result, const QString& from,
               const QString& to);
  void ShowFixes(TSourceEditor& editor, const QJsonArray& actions);

  TLanguageService& service_;
  TEditorTabs& tabs_;
  QWidget* window_;
  int pending_ = -1;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_CODE_ACTIONS_H_
