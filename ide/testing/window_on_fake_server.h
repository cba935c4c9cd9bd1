// Test helper: the IDE's main window (no add-in) with a project in a
// temporary drive, whose language server is the scripted fake (see
// testing/fake_language_server.cpp). The project opens with the server
// started; Ready waits until it has answered `initialize`.
#ifndef TARNWICK_IDE_TESTING_WINDOW_ON_FAKE_SERVER_H_
#define TARNWICK_IDE_TESTING_WINDOW_ON_FAKE_SERVER_H_

#include <QJsonObject>
#include <QString>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "ide/language_client.h"
#include "ide/language_service.h"
#include "ide/main_window.h"
#include "ide/testing/fake_server.h"
#include "platform/testing/temp_drive_c.h"

namespace tarnwick {

class TWindowOnFakeServer {
 public:
  static constexpr int kWaitMs = 10000;

  TWindowOnFakeServer() { window.resize(1200, 800); }

  static QString Host(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
  }
  // Writes `text` into `name` in the drive's folder; its host path.
  QString Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = drive.Root() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return Host(path);
  }
  QString Path(const std::string& name) const {
    return Host(drive.Root() / name);
  }
  // The URI the IDE gives the file `name` of the drive's folder.
  QString Uri(const std::string& name) const { return UriOfPath(Path(name)); }

  // Scripts the server (see TFakeServer) and opens the project. The server
  // offers every feature the IDE asks for, and `capabilities` besides.
  bool Open(const QString& project, const QJsonObject& on,
            const QJsonObject& capabilities = {}) {
    QJsonObject offered{
        {"definitionProvider", true}, {"referencesProvider", true},
        {"hoverProvider", true},      {"renameProvider", true},
        {"codeActionProvider", true}, {"documentSymbolProvider", true}};
    for (auto it = capabilities.begin(); it != capabilities.end(); ++it) {
      offered[it.key()] = it.value();
    }
    server.Write(on, offered);
    window.SetLanguageServer(TFakeServer::Program(), server.Arguments());
    window.show();
    return window.OpenProject(project) && Ready();
  }
  bool Ready() {
    return QTest::qWaitFor(
        [this] {
          TLanguageClient* client = window.Language().Client();
          return client && client->State() == TLanguageClient::TState::kRunning;
        },
        kWaitMs);
  }

  TTempDriveC drive;
  TFakeServer server;
  TIdeMainWindow window;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_TESTING_WINDOW_ON_FAKE_SERVER_H_
