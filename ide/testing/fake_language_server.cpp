// A language server that answers from a script, for the IDE's tests:
//
//   fake_language_server SCRIPT.json
//
// The script is a JSON object:
//   "log": FILE           every message received, one compact JSON a line
//   "capabilities": {...} the answer to `initialize`
//   "on": {METHOD: [ACTION, ...]}
//       the n-th message of METHOD takes the n-th action, the last one
//       again for the rest; "workspace/executeCommand:NAME" names the
//       actions of one command. An action is an object of any of:
//         "result": VALUE            the answer to a request
//         "error": {code, message}   an error answer instead
//         "delay": MS                answer (and notify) this much later;
//                                    messages are still read meanwhile, and
//                                    `$/cancelRequest` answers at once
//         "notify": [{method, params}, ...]   notifications to send
//         "request": [{method, params}, ...]  requests to the client
//         "raw": TEXT                bytes written before the answer
//         "exit": CODE               exit at once (no answer)
// In "result" and "notify", the string "$uri" stands for the message's
// params.textDocument.uri and "$version" for its version.
// Without an action, a request is answered with null; `exit` ends the
// program with 0; the end of the input ends it with 1.
#include <poll.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TDue {
  qint64 at;
  QJsonValue id;  // undefined for a notification's actions
  QJsonObject action;
  QJsonObject message;
};

QJsonObject script;
QFile log_file;
QElapsedTimer clock_;
std::vector<TDue> due;
QMap<QString, int> seen;
int next_request = 1000;

void Write(const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(1, bytes.constData() + done, bytes.size() - done);
    if (n <= 0) std::exit(3);
    done += n;
  }
}

void Send(const QJsonObject& message) {
  QJsonObject whole = message;
  whole["jsonrpc"] = "2.0";
  const QByteArray body = QJsonDocument(whole).toJson(QJsonDocument::Compact);
  Write("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
        body);
}

QJsonValue Substitute(const QJsonValue& value, const QJsonObject& message) {
  const QJsonObject document =
      message.value("params").toObject().value("textDocument").toObject();
  if (value.isString()) {
    if (value.toString() == "$uri") return document.value("uri");
    if (value.toString() == "$version") return document.value("version");
    return value;
  }
  if (value.isArray()) {
    QJsonArray out;
    for (const QJsonValue item : value.toArray()) {
      out.append(Substitute(item, message));
    }
    return out;
  }
  if (value.isObject()) {
    QJsonObject out;
    const QJsonObject in = value.toObject();
    for (auto it = in.begin(); it != in.end(); ++it) {
      out[it.key()] = Substitute(it.value(), message);
    }
    return out;
  }
  return value;
}

void Perform(const TDue& work) {
  const QJsonObject& action = work.action;
  if (action.contains("raw")) Write(action.value("raw").toString().toUtf8());
  if (!work.id.isUndefined()) {
    QJsonObject answer{{"id", work.id}};
    if (action.contains("error")) {
      answer["error"] = action.value("error");
    } else {
      answer["result"] = action.contains("result")
                             ? Substitute(action.value("result"), work.message)
                             : QJsonValue(QJsonValue::Null);
    }
    Send(answer);
  }
  for (const QJsonValue n : action.value("notify").toArray()) {
    const QJsonObject note = n.toObject();
    Send({{"method", note.value("method")},
          {"params", Substitute(note.value("params"), work.message)}});
  }
  for (const QJsonValue r : action.value("request").toArray()) {
    const QJsonObject request = r.toObject();
    Send({{"id", next_request++},
          {"method", request.value("method")},
          {"params", request.value("params")}});
  }
}

void Take(const QJsonObject& message) {
  if (log_file.isOpen()) {
    log_file.write(QJsonDocument(message).toJson(QJsonDocument::Compact) +
                   "\n");
    log_file.flush();
  }
  const QString method = message.value("method").toString();
  const QJsonValue id = message.value("id");
  if (method.isEmpty()) return;  // an answer to one of our requests
  if (method == "exit") std::exit(0);
  if (method == "$/cancelRequest") {
    const QJsonValue cancelled = message.value("params").toObject().value("id");
    for (auto it = due.begin(); it != due.end(); ++it) {
      if (it->id == cancelled) {
        Send({{"id", cancelled},
              {"error",
               QJsonObject{{"code", -32800}, {"message", "cancelled"}}}});
        due.erase(it);
        break;
      }
    }
    return;
  }
  // A command's own actions go by "workspace/executeCommand:NAME".
  QString key = method;
  const QJsonValue command =
      message.value("params").toObject().value("command");
  if (command.isString() && script.value("on").toObject().contains(
                                method + ":" + command.toString())) {
    key = method + ":" + command.toString();
  }
  const QJsonArray actions = script.value("on").toObject().value(key).toArray();
  const int n = seen[key]++;
  QJsonObject action;
  if (!actions.isEmpty()) {
    action = actions.at(std::min<qsizetype>(n, actions.size() - 1)).toObject();
  } else if (method == "initialize") {
    action["result"] =
        QJsonObject{{"capabilities", script.value("capabilities")}};
  }
  if (action.contains("exit")) std::exit(action.value("exit").toInt());
  TDue work{clock_.elapsed() + action.value("delay").toInt(),
            message.contains("id") ? id : QJsonValue(QJsonValue::Undefined),
            action, message};
  if (action.contains("delay")) {
    due.push_back(work);
  } else {
    Perform(work);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fake_language_server SCRIPT.json\n");
    return 2;
  }
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 2;
  script = QJsonDocument::fromJson(file.readAll()).object();
  if (script.contains("log")) {
    log_file.setFileName(script.value("log").toString());
    if (!log_file.open(QIODevice::Append)) return 2;
  }
  clock_.start();
  QByteArray input;
  for (;;) {
    int timeout = -1;
    for (const TDue& work : due) {
      const qint64 left = std::max<qint64>(0, work.at - clock_.elapsed());
      if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    pollfd fd{0, POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeout);
    for (size_t i = 0; i < due.size();) {
      if (due[i].at <= clock_.elapsed()) {
        const TDue work = due[i];
        due.erase(due.begin() + static_cast<std::ptrdiff_t>(i));
        Perform(work);
      } else {
        ++i;
      }
    }
    if (ready <= 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n <= 0) return 1;
    input.append(buffer, n);
    for (;;) {
      const qsizetype header_end = input.indexOf("\r\n\r\n");
      if (header_end < 0) break;
      const QByteArray header = input.left(header_end);
      const qsizetype at = header.indexOf("Content-Length:");
      if (at < 0) return 4;
      const qsizetype length = header.mid(at + 15).trimmed().toLongLong();
      if (input.size() < header_end + 4 + length) break;
      const QByteArray body = input.mid(header_end + 4, length);
      input.remove(0, header_end + 4 + length);
      Take(QJsonDocument::fromJson(body).object());
    }
  }
}
