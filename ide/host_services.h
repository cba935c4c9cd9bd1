// The IDE's services object, what the add-in reaches through IdeServices:
// the main window as owner of the add-in's windows, the project's name,
// the editor tabs as modules, the main menu, the notifiers, and the error
// reports.
//
// Made by TIde, which holds one reference for the program's life; the
// add-in takes another from its entry call until it unloads. It holds one
// reference to each registered notifier until UnregisterNotifier or
// ReleaseNotifiers. File names are Windows paths ("Z:\home\me\Main.pas"),
// mapped through the platform's file system and matched ignoring letter
// case. The main window must outlive the add-in's use of the services; a
// call after it went does nothing.
#ifndef TARNWICK_IDE_HOST_SERVICES_H_
#define TARNWICK_IDE_HOST_SERVICES_H_

#include <QPointer>
#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/tool_intf.h"
#include "ide/main_window.h"

namespace tarnwick {

class THostServices : public TIdeServices {
 public:
  explicit THostServices(TIdeMainWindow& window);

  TWindowHandle GetParentWindow() override;
  std::string GetProjectFileName() override;
  bool OpenSourceFile(const std::string& file_name) override;
  TIdeModule* FindModule(const std::string& file_name) override;
  TIdeMainMenu* GetIdeMainMenu() override;
  bool RegisterNotifier(TIAddInNotifier* notifier) override;
  bool UnregisterNotifier(TIAddInNotifier* notifier) override;
  void ReportError(const std::string& message) override;

  // Tells every registered notifier that the project `file_name` opened.
  void NotifyProjectOpened(const std::string& file_name);
  // Drops the references to the notifiers still registered, as the IDE
  // does before it unloads the add-in.
  void ReleaseNotifiers();
  const std::vector<THostRef<TIAddInNotifier>>& Notifiers() const {
    return notifiers_;
  }
  int References() const { return RefCount; }

 protected:
  ~THostServices() override;

 private:
  QPointer<TIdeMainWindow> window_;
  std::vector<THostRef<TIAddInNotifier>> notifiers_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_HOST_SERVICES_H_
