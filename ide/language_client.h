// The IDE's side of one language server: `tarnwick lsp` run as a child
// process, spoken to in JSON-RPC over its standard input and output (see
// lsp_framing.h). It sends `initialize` with the client's capabilities and
// the project's options, holds every later message until the server has
// answered, then sends `initialized` and the held messages in order.
//
// Requests get an id and a callback, called once from the event loop with
// the answer, an error, or "not running" when the server failed or was
// stopped first; never from inside Request itself. Cancel forgets the
// callback and tells the server (`$/cancelRequest`). Notifications and the
// server's own requests go to the handlers below; the client answers
// `window/workDoneProgress/create`, `client/registerCapability` and
// `workspace/configuration` itself.
//
// Nothing here blocks: QProcess's signals drive the reading and writing.
// A server that cannot start, ends or crashes is reported once through
// OnFailed. Owned by its Qt parent; destroying it kills the server.
#ifndef TARNWICK_IDE_LANGUAGE_CLIENT_H_
#define TARNWICK_IDE_LANGUAGE_CLIENT_H_

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "ide/lsp_framing.h"

class QTimer;

namespace tarnwick {

// The protocol's error codes the IDE looks at.
constexpr int kLspRequestCancelled = -32800;
constexpr int kLspContentModified = -32801;
constexpr int kLspMethodNotFound = -32601;
// Our own code for a request the server never saw or never answered.
constexpr int kLspNotRunning = -1;

struct TLspReply {
  bool ok = false;
  QJsonValue result;  // when ok
  int code = 0;       // when not
  QString error;
};
using TReplyHandler = std::function<void(const TLspReply&)>;

class TLanguageClient : public QObject {
  Q_OBJECT

 public:
  enum class TState {
    kIdle,
    kStarting,
    kRunning,
    kStopping,
    kStopped,
    kFailed
  };

  explicit TLanguageClient(QObject* parent = nullptr);
  ~TLanguageClient() override;

  // Starts `program arguments` in `root_folder` and initializes it for that
  // folder with `options` as initializationOptions. Once per client.
  void Start(const QString& program, const QStringList& arguments,
             const QString& root_folder, const QJsonObject& options);
  // Asks the server to shut down and exit; kills it when it does not within
  // a few seconds. Callbacks still waiting get "not running".
  void Stop();

  TState State() const { return state_; }
  // True while messages are taken: starting or running.
  bool Usable() const {
    return state_ == TState::kStarting || state_ == TState::kRunning;
  }
  // Why it failed, for the user.
  const QString& Failure() const { return failure_; }
  const QJsonObject& ServerCapabilities() const { return capabilities_; }
  // True when the server's capabilities name `provider` with anything but
  // false or null ("definitionProvider").
  bool Supports(const QString& provider) const;

  // Sends a request; `done` gets its answer. Returns the request's id.
  int Request(const QString& method, const QJsonValue& params,
              TReplyHandler done);
  // Forgets request `id`'s callback and asks the server to drop it.
  void Cancel(int id);
  void Notify(const QString& method, const QJsonValue& params);

  std::function<void()> OnReady;
  std::function<void(const QString& reason)> OnFailed;
  std::function<void(const QString& method, const QJsonObject& params)>
      OnNotification;
  // A request of the server's that the client does not answer itself.
  // Without a handler it is answered "method not found".
  std::function<TLspReply(const QString& method, const QJsonValue& params)>
      OnServerRequest;
  // A line the server wrote on standard error.
  std::function<void(const QString& line)> OnErrorLine;
  // The settings that `workspace/configuration` answers with.
  std::function<QJsonValue(const QString& section)> Configuration;

 private:
  void Send(const QJsonObject& message);
  void Write(const QByteArray& bytes);
  void Read();
  void Take(const QByteArray& body);
  void TakeResponse(const QJsonObject& message);
  void TakeServerRequest(const QJsonObject& message);
  void Initialized(const TLspReply& reply);
  void Fail(const QString& reason);
  // Calls every waiting callback with "not running", later.
  void DropPending(const QString& reason);
  void Deliver(TReplyHandler handler, TLspReply reply);

  QProcess* process_;
  QTimer* kill_timer_;
  TState state_ = TState::kIdle;
  QString program_;
  QString failure_;
  TLspFrameDecoder decoder_;
  QByteArray held_;  // what waits for the answer to `initialize`
  QByteArray errors_;
  QJsonObject capabilities_;
  std::map<int, TReplyHandler> pending_;
  int next_id_ = 1;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LANGUAGE_CLIENT_H_
