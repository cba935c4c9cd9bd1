#include "ide/host_services.h"

#include <QMenuBar>
#include <algorithm>
#include <exception>
#include <utility>

#include "ide/addin_call.h"
#include "ide/editor_tabs.h"
#include "ide/host_editor.h"
#include "ide/host_menu.h"
#include "ide/text_encoding.h"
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
  notifiers_.push_back(THostRef<TIAddInNotifier>::Share(notifier));
  return true;
}

bool THostServices::UnregisterNotifier(TIAddInNotifier* notifier) {
  auto found = std::find_if(
      notifiers_.begin(), notifiers_.end(),
      [notifier](const auto& held) { return held.Get() == notifier; });
  if (found == notifiers_.end()) return false;
  notifiers_.erase(found);
  return true;
}

void THostServices::ReportError(const std::string& message) {
  if (window_) window_->ReportError(DecodeText(message));
}

void THostServices::NotifyProjectOpened(const std::string& file_name) {
  // A notifier may unregister while it is told: the copy keeps a reference
  // of ours to each for the call, let go however the calls end.
  const std::vector<THostRef<TIAddInNotifier>> notifiers = notifiers_;
  for (const THostRef<TIAddInNotifier>& notifier : notifiers) {
    bool cancel = false;
    try {
      TAddInCall call;
      notifier->OnFileNotification(kProjectOpened, file_name, cancel);
    } catch (const std::exception& failure) {
      // The notifier has no guard of its own: its failure is ours to show.
      ReportError(failure.what());
    }
  }
}

void THostServices::ReleaseNotifiers() {
  // Taken out first, then let go: a notifier's end may call back into the
  // services.
  std::vector<THostRef<TIAddInNotifier>> released =
      std::exchange(notifiers_, {});
}

}  // namespace tarnwick
