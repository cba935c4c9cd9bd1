#include "ide/host_services.h"

#include <QMenuBar>
#include <algorithm>
#include <exception>
#include <utility>

#include "ide/addin_call.h"
#include "ide/editor_tabs.h"
#include "ide/file_text.h"
#include "ide/host_editor.h"
#include "ide/host_menu.h"
#include "platform/file_system.h"

namespace tarnwick {

THostServices::THostServices(TIdeMainWindow& window) : window_(&window) {}

THostServices::~THostServices() { ReleaseNotifiers(); }

TWindowHandle THostServices::GetParentWindow() {
  return static_cast<QWidget*>(window_.data());
}

std::string THostServices::GetProjectFileName() {
  return window_ ? window_->Project().WindowsName() : std::string();
}

bool THostServices::OpenSourceFile(const std::string& file_name) {
  if (!window_) return false;
  if (TSourceEditor* open = window_->Tabs().FindWindowsName(file_name)) {
    window_->Tabs().BringToFront(*open);
    return true;
  }
  const std::string host = FileSystem().ToHostPath(file_name);
  if (host.empty()) {
    window_->ReportError("Cannot open file " + DecodeText(file_name) +
                         ": its drive is not known.");
    return false;
  }
  return window_->OpenFile(QString::fromStdString(host));
}

TIdeModule* THostServices::FindModule(const std::string& file_name) {
  if (!window_) return nullptr;
  TSourceEditor* editor = window_->Tabs().FindWindowsName(file_name);
  return editor ? new THostModule(window_->Tabs(), *editor) : nullptr;
}

TIdeMainMenu* THostServices::GetIdeMainMenu() {
  return window_ ? new THostMainMenu(*window_->menuBar()) : nullptr;
}

bool THostServices::RegisterNotifier(TIAddInNotifier* notifier) {
  if (!notifier) return false;
  notifier->AddRef();
  notifiers_.push_back(notifier);
  return true;
}

bool THostServices::UnregisterNotifier(TIAddInNotifier* notifier) {
  auto found = std::find(notifiers_.begin(), notifiers_.end(), notifier);
  if (found == notifiers_.end()) return false;
  notifiers_.erase(found);
  notifier->Release();
  return true;
}

void THostServices::ReportError(const std::string& message) {
  if (window_) window_->ReportError(DecodeText(message));
}

void THostServices::NotifyProjectOpened(const std::string& file_name) {
  // A notifier may unregister while it is told: each keeps a reference of
  // ours for the call.
  std::vector<TIAddInNotifier*> notifiers = notifiers_;
  for (TIAddInNotifier* notifier : notifiers) notifier->AddRef();
  for (TIAddInNotifier* notifier : notifiers) {
    bool cancel = false;
    try {
      TAddInCall call;
      notifier->OnFileNotification(kProjectOpened, file_name, cancel);
    } catch (const std::exception& failure) {
      // The notifier has no guard of its own: its failure is ours to show.
      ReportError(failure.what());
    }
  }
  for (TIAddInNotifier* notifier : notifiers) notifier->Release();
}

void THostServices::ReleaseNotifiers() {
  for (TIAddInNotifier* notifier : std::exchange(notifiers_, {})) {
    notifier->Release();
  }
}

}  // namespace tarnwick
