#include "ide/ide.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "allocator/memory_manager.h"
#include "ide/addin_path.h"
#include "ide/host_services.h"
#include "ide/main_window.h"

namespace tarnwick {
namespace {

// The add-in installs the shared manager only when no one has: the IDE,
// starting first, does so itself, and keeps it for the process's life.
void InstallMemoryManager() {
  if (IsMemoryManagerSet()) return;
  static const TMemoryManager kShared{SysGetMem, SysFreeMem, SysReallocMem};
  SetMemoryManager(&kShared);
}

}  // namespace

TIde::TIde() {
  InstallMemoryManager();
  window_ = std::make_unique<TIdeMainWindow>();
  services_ = THostRef<THostServices>(new THostServices(*window_));
  window_->OnProjectOpened = [this](const std::string& name) {
    services_->NotifyProjectOpened(name);
  };
  window_->OnClosing = [this] { UnloadAddIn(); };
}

TIde::~TIde() {
  UnloadAddIn();
  window_.reset();
  services_.Reset();
}

std::string TIde::DefaultAddInPath() {
  if (const char* path = std::getenv("TARNWICK_IDE_ADDIN")) return path;
  return AddInPathFor(QCoreApplication::applicationDirPath(),
                      kPrivateLibraryFolder)
      .toStdString();
}

bool TIde::Start(const std::string& addin_path) {
  // Room at the right screen edge for the add-in's unit list, 150 wide.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window_->setGeometry(screen.x(), screen.y(),
                       std::max(400, screen.width() - 150), screen.height());
  window_->show();
  if (addin_path.empty()) return true;
  std::string error;
  if (loader_.Load(addin_path, *services_, &error)) return true;
  // Also for the terminal: a run without a user only sees this.
  std::fprintf(stderr, "tarnwick-ide: %s\n", error.c_str());
  window_->ReportError(QString::fromStdString(error) +
                       "\n\nThe IDE goes on without the add-in.");
  return false;
}

bool TIde::OpenProject(const QString& host_path) {
  return window_->OpenProject(host_path);
}

void TIde::UnloadAddIn() {
  loader_.Unload([this] { services_->ReleaseNotifiers(); });
}

}  // namespace tarnwick
