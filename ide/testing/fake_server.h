// Test helper: a script for fake_language_server (see its file for the
// script's form) in a temporary folder, the arguments that run it, and the
// messages it has received so far, read back from its log.
#ifndef TARNWICK_IDE_TESTING_FAKE_SERVER_H_
#define TARNWICK_IDE_TESTING_FAKE_SERVER_H_

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarnwick {

class TFakeServer {
 public:
  // `on`: the script's "on" object; `capabilities`: the server's.
  explicit TFakeServer(const QJsonObject& on = {},
                       const QJsonObject& capabilities = {}) {
    Write(on, capabilities);
  }

  // Rewrites the script; a server started later reads the new one.
  void Write(const QJsonObject& on, const QJsonObject& capabilities) {
    QJsonObject script{{"log", folder_.filePath("log.jsonl")},
                       {"capabilities", capabilities},
                       {"on", on}};
    QFile file(folder_.filePath("script.json"));
    if (file.open(QIODevice::WriteOnly)) {
      file.write(QJsonDocument(script).toJson());
    }
  }

  static QString Program() { return TARNWICK_FAKE_LANGUAGE_SERVER; }
  QStringList Arguments() const { return {folder_.filePath("script.json")}; }
  QString Folder() const { return folder_.path(); }

  // Every message received so far, in order.
  QList<QJsonObject> Received() const {
    QList<QJsonObject> messages;
    QFile file(folder_.filePath("log.jsonl"));
    if (!file.open(QIODevice::ReadOnly)) return messages;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (!line.isEmpty()) messages << QJsonDocument::fromJson(line).object();
    }
    return messages;
  }
  // The methods of the messages received, in order.
  QStringList Methods() const {
    QStringList methods;
    for (const QJsonObject& m : Received()) {
      methods << m.value("method").toString();
    }
    return methods;
  }
  // The received messages of `method`.
  QList<QJsonObject> Of(const QString& method) const {
    QList<QJsonObject> found;
    for (const QJsonObject& m : Received()) {
      if (m.value("method").toString() == method) found << m;
    }
    return found;
  }

 private:
  QTemporaryDir folder_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_TESTING_FAKE_SERVER_H_
