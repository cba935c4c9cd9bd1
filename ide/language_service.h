// The language server of the open project, as the rest of the IDE sees
// it: one `tarnwick lsp` per project, started with the project's settings
// (its defines and target, see TExactSettings) as initializationOptions
// and told of a change of them by workspace/didChangeConfiguration. Every
// editor the tabs open is sent to it (TDocumentSync); what it publishes
// comes back to the editors: diagnostics, and the code the conditionals
// leave out (clangd's textDocument/inactiveRegions), also for editors
// opened later. Its progress goes to the status bar.
//
// Requests about an editor first send the editor's changes, and their
// answers are dropped when the editor has changed since or is gone: a
// slow answer never moves anything on screen that no longer matches it.
//
// A server that cannot start or dies is said once in the messages pane;
// the editors go on without it, and reopening the project starts a new
// one. Owned by the main window; it holds the client and the sync, and
// refers to the tabs, which outlive it.
#ifndef TARNWICK_IDE_LANGUAGE_SERVICE_H_
#define TARNWICK_IDE_LANGUAGE_SERVICE_H_

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "ide/exact_settings.h"
#include "ide/language_client.h"
#include "ide/lsp_diagnostic.h"
#include "ide/lsp_locations.h"

namespace tarnwick {

class TDocumentSync;
class TEditorTabs;
class TSourceEditor;

// Said when a request needs a server and there is none.
extern const char kNoLanguageServer[];

class TLanguageService : public QObject {
  Q_OBJECT

 public:
  using TResultHandler = std::function<void(const QJsonValue& result)>;
  using TFailureHandler = std::function<void(const QString& error)>;

  TLanguageService(TEditorTabs& tabs, QObject* parent);
  ~TLanguageService() override;

  // Stops the server of the project before and starts `program arguments`
  // for the project at `project` (a host path).
  void Start(const QString& program, const QStringList& arguments,
             const QString& project, const TExactSettings& settings);
  void Stop();
  void ChangeSettings(const TExactSettings& settings);
  bool Usable() const { return client_ && client_->Usable(); }
  TLanguageClient* Client() const { return client_; }
  TDocumentSync* Sync() const { return sync_; }

  // Sends an open editor to the server and shows what is known of it.
  void Attach(TSourceEditor& editor);

  // A request about `editor`: params gain its textDocument (and with
  // `position` >= 0, the protocol position of that document position).
  // `done` gets the result only while the editor holds the text it was
  // about; `failed` gets an error, "no server", or that the server does
  // not offer the method (its capabilities), and is told of a stale answer.
  // Returns the id, for Cancel.
  int RequestAbout(TSourceEditor& editor, int position, const QString& method,
                   QJsonObject params, TResultHandler done,
                   TFailureHandler failed = {});
  // A request about the workspace: sends every editor's changes first.
  int Request(const QString& method, const QJsonValue& params,
              TResultHandler done, TFailureHandler failed = {});
  void Cancel(int id);

  // What the server last said of the file at `host_path`.
  QList<TLspDiagnostic> DiagnosticsOf(const QString& host_path) const;
  QList<TLspRange> InactiveOf(const QString& host_path) const;

  // A line for the messages pane (said once per server that failed).
  std::function<void(const QString&)> OnMessage;
  // The server's progress for the status bar; empty when it ended.
  std::function<void(const QString&)> OnStatus;
  // An editor was attached: room to wire its mouse and menu.
  std::function<void(TSourceEditor&)> OnAttach;
  // The server asks to apply a WorkspaceEdit (workspace/applyEdit): true
  // when it was applied, else false with the reason.
  std::function<bool(const QJsonObject& edit, QString* reason)> OnApplyEdit;

 private:
  void Failed(const QString& reason);
  void Notified(const QString& method, const QJsonObject& params);
  void Progress(const QJsonObject& params);
  QJsonObject InitializationOptions() const;

  TEditorTabs& tabs_;
  QPointer<TLanguageClient> client_;
  TDocumentSync* sync_ = nullptr;
  QString project_;
  TExactSettings settings_;
  QString last_error_line_;
  QHash<QString, QList<TLspDiagnostic>> diagnostics_;  // by host path
  QHash<QString, QList<TLspRange>> inactive_;
  QHash<QString, QString> progress_;  // title by token
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LANGUAGE_SERVICE_H_
