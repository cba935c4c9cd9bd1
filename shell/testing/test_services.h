// The test host's services object: what the add-in reaches through
// IdeServices. It records each call, holds the main menu, the open modules
// and the registered notifiers (one reference each), and collects the
// messages ReportError shows.
//
// The test host owns it with one reference for its own lifetime; the add-in
// may hold another until the library unloads. It comes from the shared
// memory manager.
#ifndef TARNWICK_SHELL_TESTING_TEST_SERVICES_H_
#define TARNWICK_SHELL_TESTING_TEST_SERVICES_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host_ref.h"
#include "host/tool_intf.h"
#include "shell/testing/test_editor.h"
#include "shell/testing/test_menu.h"

namespace tarnwick::testing {

class TTestServices : public TIdeServices {
 public:
  TTestServices();

  TWindowHandle GetParentWindow() override;
  std::string GetProjectFileName() override;
  bool OpenSourceFile(const std::string& file_name) override;
  TIdeModule* FindModule(const std::string& file_name) override;
  TIdeMainMenu* GetIdeMainMenu() override;
  bool RegisterNotifier(TIAddInNotifier* notifier) override;
  bool UnregisterNotifier(TIAddInNotifier* notifier) override;
  void ReportError(const std::string& message) override;

  // What GetParentWindow answers; null unless set. The widget layer takes
  // it for a QWidget*, so only the stand-in accepts any other value.
  void SetParentWindow(TWindowHandle window) { parent_window_ = window; }
  void SetProjectFileName(std::string name) {
    project_file_name_ = std::move(name);
  }
  // The text OpenSourceFile gives `file_name`'s module; empty by default.
  void SetSourceText(const std::string& file_name, std::string text);
  // The open module of `file_name` (letter case ignored), or null; no
  // reference for the caller.
  TTestModule* Module(const std::string& file_name) const;

  TTestMainMenu& MainMenu() { return *main_menu_; }
  const std::vector<THostRef<TIAddInNotifier>>& Notifiers() const {
    return notifiers_;
  }
  // Drops the references to the notifiers still registered, as a host does
  // before it unloads the add-in.
  void ReleaseNotifiers();
  const std::vector<std::string>& Errors() const { return errors_; }
  int References() const { return RefCount; }

 protected:
  ~TTestServices() override;

 private:
  // "#1" for the first notifier ever registered, and so on.
  std::string NotifierId(TIAddInNotifier* notifier);

  THostRef<TTestMainMenu> main_menu_;
  TWindowHandle parent_window_ = nullptr;
  std::string project_file_name_;
  std::map<std::string, std::string> source_texts_;       // by upper-cased name
  std::map<std::string, THostRef<TTestModule>> modules_;  // by upper-cased name
  std::vector<THostRef<TIAddInNotifier>> notifiers_;
  std::vector<TIAddInNotifier*> notifiers_seen_;
  std::vector<std::string> errors_;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_SHELL_TESTING_TEST_SERVICES_H_
