#include "ide/language_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "ide/lsp_capabilities.h"

namespace tarnwick {
namespace {

constexpr int kStopGraceMs = 3000;

QJsonObject Message(const QString& method) {
  return QJsonObject{{"jsonrpc", "2.0"}, {"method", method}};
}

}  // namespace

TLanguageClient::TLanguageClient(QObject* parent)
    : QObject(parent),
      process_(new QProcess(this)),
      kill_timer_(new QTimer(this)) {
  kill_timer_->setSingleShot(true);
  connect(kill_timer_, &QTimer::timeout, this, [this] { process_->kill(); });
  connect(process_, &QProcess::readyReadStandardOutput, this,
          &TLanguageClient::Read);
  connect(process_, &QProcess::readyReadStandardError, this, [this] {
    errors_ += process_->readAllStandardError();
    qsizetype end;
    while ((end = errors_.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(errors_.left(end));
      errors_.remove(0, end + 1);
      if (OnErrorLine) OnErrorLine(line);
    }
  });
  connect(
      process_, &QProcess::finished, this,
      [this](int code, QProcess::ExitStatus status) {
        kill_timer_->stop();
        Read();
        if (state_ == TState::kStopping) {
          state_ = TState::kStopped;
          DropPending("The language server was stopped.");
          return;
        }
        Fail(
            status == QProcess::NormalExit
                ? QString("The language server ended with status %1.").arg(code)
                : QString("The language server crashed."));
      });
  connect(process_, &QProcess::errorOccurred, this,
          [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart) return;
            Fail("Cannot start the language server " + program_ + ": " +
                 process_->errorString());
          });
}

TLanguageClient::~TLanguageClient() {
  OnFailed = nullptr;
  process_->disconnect(this);
  // Killed, it is gone at once; the wait only collects it.
  if (process_->state() != QProcess::NotRunning) {
    process_->kill();
    process_->waitForFinished(1000);
  }
}

void TLanguageClient::Start(const QString& program,
                            const QStringList& arguments,
                            const QString& root_folder,
                            const QJsonObject& options) {
  if (state_ != TState::kIdle) return;
  state_ = TState::kStarting;
  program_ = program;
  const QString root = QUrl::fromLocalFile(root_folder).toString();
  QJsonObject params{
      {"processId", static_cast<qint64>(QCoreApplication::applicationPid())},
      {"clientInfo",
       QJsonObject{{"name", "tarnwick-ide"}, {"version", TARNWICK_VERSION}}},
      {"rootUri", root},
      {"rootPath", root_folder},
      {"workspaceFolders",
       QJsonArray{QJsonObject{{"uri", root},
                              {"name", QFileInfo(root_folder).fileName()}}}},
      {"capabilities", ClientCapabilities()},
      {"initializationOptions", options},
  };
  // `initialize` goes first; the rest is held until it is answered.
  const int id = next_id_++;
  pending_[id] = [this](const TLspReply& reply) { Initialized(reply); };
  QJsonObject request = Message("initialize");
  request["id"] = id;
  request["params"] = params;
  process_->setWorkingDirectory(root_folder);
  process_->start(program, arguments);
  Write(FrameMessage(request));
}

void TLanguageClient::Initialized(const TLspReply& reply) {
  if (state_ != TState::kStarting) return;
  if (!reply.ok) {
    Fail("The language server refused to start: " + reply.error);
    process_->kill();
    return;
  }
  capabilities_ = reply.result.toObject().value("capabilities").toObject();
  state_ = TState::kRunning;
  Write(FrameMessage([] {
    QJsonObject m = Message("initialized");
    m["params"] = QJsonObject();
    return m;
  }()));
  Write(std::exchange(held_, {}));
  if (OnReady) OnReady();
}

void TLanguageClient::Stop() {
  if (state_ == TState::kStarting) {
    state_ = TState::kStopping;
    process_->kill();
    return;
  }
  if (state_ != TState::kRunning) return;
  state_ = TState::kStopping;
  DropPending("The language server was stopped.");
  // Bypass Request: it takes nothing once stopping.
  const int id = next_id_++;
  pending_[id] = [this](const TLspReply&) {
    Write(FrameMessage(Message("exit")));
    process_->closeWriteChannel();
  };
  QJsonObject request = Message("shutdown");
  request["id"] = id;
  Write(FrameMessage(request));
  kill_timer_->start(kStopGraceMs);
}

bool TLanguageClient::Supports(const QString& provider) const {
  const QJsonValue value = capabilities_.value(provider);
  return !(value.isUndefined() || value.isNull() ||
           (value.isBool() && !value.toBool()));
}

int TLanguageClient::Request(const QString& method, const QJsonValue& params,
                             TReplyHandler done) {
  const int id = next_id_++;
  if (!Usable()) {
    Deliver(std::move(done),
            {false, {}, kLspNotRunning, "The language server is not running."});
    return id;
  }
  pending_[id] = std::move(done);
  QJsonObject request = Message(method);
  request["id"] = id;
  request["params"] = params;
  Send(request);
  return id;
}

void TLanguageClient::Cancel(int id) {
  if (pending_.erase(id) == 0 || !Usable()) return;
  Notify("$/cancelRequest", QJsonObject{{"id", id}});
}

void TLanguageClient::Notify(const QString& method, const QJsonValue& params) {
  if (!Usable()) return;
  QJsonObject message = Message(method);
  message["params"] = params;
  Send(message);
}

void TLanguageClient::Send(const QJsonObject& message) {
  const QByteArray bytes = FrameMessage(message);
  if (state_ == TState::kStarting) {
    held_ += bytes;
  } else {
    Write(bytes);
  }
}

void TLanguageClient::Write(const QByteArray& bytes) {
  // QProcess takes writes while it starts; a dead one refuses them.
  if (bytes.isEmpty() || (process_->state() == QProcess::NotRunning &&
                          state_ != TState::kStarting)) {
    return;
  }
  process_->write(bytes);
}

void TLanguageClient::Read() {
  decoder_.Feed(process_->readAllStandardOutput());
  for (;;) {
    QByteArray body;
    QString error;
    const TLspFrameDecoder::TResult result = decoder_.Next(&body, &error);
    if (result == TLspFrameDecoder::TResult::kNeedMore) break;
    if (result == TLspFrameDecoder::TResult::kError) {
      if (OnErrorLine) OnErrorLine(error);
      continue;
    }
    Take(body);
    // A handler may have stopped everything.
    if (state_ == TState::kFailed) break;
  }
}

void TLanguageClient::Take(const QByteArray& body) {
  QJsonParseError parse_error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &parse_error);
  if (!document.isObject()) {
    if (OnErrorLine) {
      OnErrorLine("The language server wrote a message that is not JSON: " +
                  parse_error.errorString());
    }
    return;
  }
  const QJsonObject message = document.object();
  const bool has_method = message.value("method").isString();
  const bool has_id = message.contains("id") && !message.value("id").isNull();
  if (has_method && has_id) {
    TakeServerRequest(message);
  } else if (has_method) {
    if (OnNotification) {
      OnNotification(message.value("method").toString(),
                     message.value("params").toObject());
    }
  } else if (has_id) {
    TakeResponse(message);
  }
}

void TLanguageClient::TakeResponse(const QJsonObject& message) {
  const QJsonValue id_value = message.value("id");
  if (!id_value.isDouble()) return;
  const int id = id_value.toInt();
  if (pending_.count(id) == 0) return;  // cancelled, or not ours
  TLspReply reply;
  if (message.contains("error")) {
    const QJsonObject error = message.value("error").toObject();
    reply.code = error.value("code").toInt();
    reply.error = error.value("message").toString();
  } else {
    reply.ok = true;
    reply.result = message.value("result");
  }
  // From the event loop, not from inside the reading: a callback may open a
  // modal dialog, whose own loop would read on under this one. A request
  // cancelled meanwhile is not called.
  QTimer::singleShot(0, this, [this, id, reply = std::move(reply)] {
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    TReplyHandler handler = std::move(found->second);
    pending_.erase(found);
    if (handler) handler(reply);
  });
}

void TLanguageClient::TakeServerRequest(const QJsonObject& message) {
  const QString method = message.value("method").toString();
  const QJsonValue params = message.value("params");
  TLspReply reply{true, QJsonValue::Null, 0, {}};
  if (method == "window/workDoneProgress/create" ||
      method == "client/registerCapability" ||
      method == "client/unregisterCapability") {
    // Null is the answer.
  } else if (method == "workspace/configuration") {
    QJsonArray answers;
    for (const QJsonValue item : params.toObject().value("items").toArray()) {
      const QString section = item.toObject().value("section").toString();
      answers.append(Configuration ? Configuration(section) : QJsonValue());
    }
    reply.result = answers;
  } else if (OnServerRequest) {
    reply = OnServerRequest(method, params);
  } else {
    reply = {false, {}, kLspMethodNotFound, "Unknown method " + method};
  }
  QJsonObject answer{{"jsonrpc", "2.0"}, {"id", message.value("id")}};
  if (reply.ok) {
    answer["result"] = reply.result;
  } else {
    answer["error"] =
        QJsonObject{{"code", reply.code}, {"message", reply.error}};
  }
  if (Usable() || state_ == TState::kStopping) Write(FrameMessage(answer));
}

void TLanguageClient::Fail(const QString& reason) {
  if (state_ == TState::kFailed || state_ == TState::kStopped) return;
  const bool stopping = state_ == TState::kStopping;
  state_ = stopping ? TState::kStopped : TState::kFailed;
  failure_ = reason;
  held_.clear();
  DropPending(reason);
  // Never from inside the caller's own call (Start, for one).
  if (!stopping) {
    QTimer::singleShot(0, this, [this, reason] {
      if (OnFailed) OnFailed(reason);
    });
  }
}

void TLanguageClient::DropPending(const QString& reason) {
  std::map<int, TReplyHandler> pending = std::exchange(pending_, {});
  for (auto& [id, handler] : pending) {
    Deliver(std::move(handler), {false, {}, kLspNotRunning, reason});
  }
}

void TLanguageClient::Deliver(TReplyHandler handler, TLspReply reply) {
  if (!handler) return;
  QTimer::singleShot(0, this,
                     [handler = std::move(handler), reply = std::move(reply)] {
                       handler(reply);
                     });
}

}  // namespace tarnwick
