#include "ide/language_service.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>
#include <utility>

#include "ide/document_sync.h"
#include "ide/editor_tabs.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

// One spelling per file, whatever links or the server's URIs say.
QString FileKey(const QString& host_path) {
  const QFileInfo info(host_path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

constexpr char kStale[] = "The text changed before the answer came.";

// The capability that says a server answers a method, and what the user is
// told when it does not.
struct TProvider {
  const char* method;
  const char* capability;
  const char* words;
};
constexpr TProvider kProviders[] = {
    {"textDocument/definition", "definitionProvider", "go to declarations"},
    {"textDocument/references", "referencesProvider", "find references"},
    {"textDocument/hover", "hoverProvider", "show declarations"},
    {"textDocument/prepareRename", "renameProvider", "rename"},
    {"textDocument/rename", "renameProvider", "rename"},
    {"textDocument/codeAction", "codeActionProvider", "offer quick fixes"},
    {"textDocument/documentSymbol", "documentSymbolProvider",
     "list declarations"},
};

}  // namespace

const char kNoLanguageServer[] =
    "The language server is not running; reopen the project to start it.";

TLanguageService::TLanguageService(TEditorTabs& tabs, QObject* parent)
    : QObject(parent), tabs_(tabs) {}

TLanguageService::~TLanguageService() = default;

QJsonObject TLanguageService::InitializationOptions() const {
  return QJsonObject{{"project", project_},
                     {"defines", QJsonArray::fromStringList(settings_.defines)},
                     {"target", settings_.target}};
}

void TLanguageService::Start(const QString& program,
                             const QStringList& arguments,
                             const QString& project,
                             const TExactSettings& settings) {
  Stop();
  project_ = project;
  settings_ = settings;
  last_error_line_.clear();
  auto* client = new TLanguageClient(this);
  client_ = client;
  sync_ = new TDocumentSync(*client, client);
  client->OnFailed = [this, client](const QString& reason) {
    if (client == client_) Failed(reason);
  };
  client->OnErrorLine = [this](const QString& line) {
    if (!line.trimmed().isEmpty()) last_error_line_ = line.trimmed();
  };
  client->OnNotification = [this](const QString& method,
                                  const QJsonObject& params) {
    Notified(method, params);
  };
  client->Configuration = [this](const QString&) -> QJsonValue {
    return InitializationOptions();
  };
  client->OnServerRequest = [this](const QString& method,
                                   const QJsonValue& params) {
    if (method != "workspace/applyEdit") {
      return TLspReply{
          false, {}, kLspMethodNotFound, "The IDE does not answer " + method};
    }
    QString reason = "The IDE cannot apply edits now.";
    const bool applied =
        OnApplyEdit &&
        OnApplyEdit(params.toObject().value("edit").toObject(), &reason);
    QJsonObject result{{"applied", applied}};
    if (!applied) result["failureReason"] = reason;
    return TLspReply{true, result, 0, {}};
  };
  client->Start(program, arguments, QFileInfo(project).absolutePath(),
                InitializationOptions());
  for (int i = 0; i < tabs_.count(); ++i) Attach(*tabs_.Editor(i));
}

void TLanguageService::Stop() {
  if (!client_) return;
  TLanguageClient* client = client_;
  client_ = nullptr;
  sync_ = nullptr;
  client->OnFailed = nullptr;
  client->OnNotification = nullptr;
  client->Stop();
  // It goes once the server has ended (or was killed).
  if (client->State() == TLanguageClient::TState::kStopping) {
    QTimer* reaper = new QTimer(client);
    connect(reaper, &QTimer::timeout, client, [client] {
      if (client->State() != TLanguageClient::TState::kStopping) {
        client->deleteLater();
      }
    });
    reaper->start(200);
  } else {
    client->deleteLater();
  }
  diagnostics_.clear();
  inactive_.clear();
  progress_.clear();
  if (OnStatus) OnStatus(QString());
  for (int i = 0; i < tabs_.count(); ++i) {
    tabs_.Editor(i)->SetDiagnostics({});
    tabs_.Editor(i)->SetInactiveCode({});
  }
}

void TLanguageService::ChangeSettings(const TExactSettings& settings) {
  settings_ = settings;
  if (!Usable()) return;
  client_->Notify("workspace/didChangeConfiguration",
                  QJsonObject{{"settings", InitializationOptions()}});
}

void TLanguageService::Failed(const QString& reason) {
  QString text = reason;
  if (!last_error_line_.isEmpty()) text += " (" + last_error_line_ + ")";
  text +=
      " The editor goes on without it; reopen the project to start it "
      "again.";
  if (OnMessage) OnMessage(text);
  progress_.clear();
  if (OnStatus) OnStatus(QString());
}

void TLanguageService::Attach(TSourceEditor& editor) {
  if (OnAttach) OnAttach(editor);
  if (!client_) return;
  sync_->Open(editor);
  const QString key = FileKey(editor.HostPath());
  editor.SetDiagnostics(diagnostics_.value(key));
  editor.SetInactiveCode(inactive_.value(key));
}

void TLanguageService::Notified(const QString& method,
                                const QJsonObject& params) {
  if (method == "$/progress") {
    Progress(params);
    return;
  }
  if (method == "window/showMessage") {
    if (OnMessage) OnMessage(params.value("message").toString());
    return;
  }
  const bool diagnostics = method == "textDocument/publishDiagnostics";
  const bool inactive = method == "textDocument/inactiveRegions";
  if (!diagnostics && !inactive) return;
  const QJsonObject document = params.value("textDocument").toObject();
  const QString uri = diagnostics ? params.value("uri").toString()
                                  : document.value("uri").toString();
  const QString path = PathOfUri(uri);
  if (path.isEmpty()) return;
  TSourceEditor* editor = sync_ ? sync_->EditorOf(uri) : nullptr;
  if (!editor) editor = tabs_.Find(path);
  // Said about an older text than the editor's: the next word will come.
  const QJsonValue version =
      diagnostics ? params.value("version") : document.value("version");
  if (editor && version.isDouble() && sync_ &&
      version.toInt() != sync_->Version(*editor)) {
    return;
  }
  const QString key = FileKey(path);
  if (diagnostics) {
    const QList<TLspDiagnostic> list =
        ReadDiagnostics(params.value("diagnostics"));
    diagnostics_.insert(key, list);
    if (editor) editor->SetDiagnostics(list);
    return;
  }
  QList<TLspRange> ranges;
  for (const QJsonValue value : params.value("regions").toArray()) {
    TLspRange range;
    if (ReadRange(value, &range)) ranges << range;
  }
  inactive_.insert(key, ranges);
  if (editor) editor->SetInactiveCode(ranges);
}

void TLanguageService::Progress(const QJsonObject& params) {
  const QString token = params.value("token").toVariant().toString();
  const QJsonObject value = params.value("value").toObject();
  const QString kind = value.value("kind").toString();
  if (kind == "begin") progress_.insert(token, value.value("title").toString());
  if (kind == "end") {
    progress_.remove(token);
    if (OnStatus) OnStatus(QString());
    return;
  }
  if (!progress_.contains(token)) return;
  // "Indexing" and "Indexing 120/276 units" say it once.
  const QString title = progress_.value(token);
  const QString message = value.value("message").toString();
  QString text = message.startsWith(title) ? message
                 : message.isEmpty()       ? title
                                           : title + ": " + message;
  if (value.contains("percentage")) {
    text += QString(" (%1%)").arg(value.value("percentage").toInt());
  }
  if (OnStatus) OnStatus(text);
}

int TLanguageService::RequestAbout(TSourceEditor& editor, int position,
                                   const QString& method, QJsonObject params,
                                   TResultHandler done,
                                   TFailureHandler failed) {
  if (!Usable() || !sync_->IsOpen(editor)) {
    if (failed) failed(kNoLanguageServer);
    return -1;
  }
  for (const TProvider& provider : kProviders) {
    if (method == provider.method && !client_->Supports(provider.capability)) {
      if (failed) {
        failed(
            QString("The language server cannot %1 yet.").arg(provider.words));
      }
      return -1;
    }
  }
  sync_->Flush(editor);
  params["textDocument"] = QJsonObject{{"uri", sync_->Uri(editor)}};
  if (position >= 0) {
    params["position"] =
        ToJson(PositionInDocument(*editor.document(), position));
  }
  const int version = sync_->Version(editor);
  QPointer<TSourceEditor> target = &editor;
  QPointer<TDocumentSync> sync = sync_;
  return client_->Request(
      method, params,
      [target, sync, version, done = std::move(done),
       failed = std::move(failed)](const TLspReply& reply) {
        if (!reply.ok) {
          if (failed) failed(reply.error);
          return;
        }
        if (!target || !sync || sync->Version(*target) != version) {
          if (failed) failed(kStale);
          return;
        }
        if (done) done(reply.result);
      });
}

int TLanguageService::Request(const QString& method, const QJsonValue& params,
                              TResultHandler done, TFailureHandler failed) {
  if (!Usable()) {
    if (failed) failed(kNoLanguageServer);
    return -1;
  }
  sync_->FlushAll();
  return client_->Request(method, params,
                          [done = std::move(done),
                           failed = std::move(failed)](const TLspReply& reply) {
                            if (!reply.ok) {
                              if (failed) failed(reply.error);
                            } else if (done) {
                              done(reply.result);
                            }
                          });
}

void TLanguageService::Cancel(int id) {
  if (client_ && id >= 0) client_->Cancel(id);
}

QList<TLspDiagnostic> TLanguageService::DiagnosticsOf(
    const QString& host_path) const {
  return diagnostics_.value(FileKey(host_path));
}

QList<TLspRange> TLanguageService::InactiveOf(const QString& host_path) const {
  return inactive_.value(FileKey(host_path));
}

}  // namespace tarnwick
