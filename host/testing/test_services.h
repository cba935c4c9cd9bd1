// A fake of the host's services object, for every test of code that talks
// to the host: what the add-in reaches through IdeServices, what the unit
// list window asks for its project. It records each call (call_log.h), holds
// the main menu, the open modules and the registered notifiers (one reference
// each), and collects the messages ReportError shows.
//
// Made with new and one reference for its maker (the shell's test host
// holds it for its lifetime); the add-in may hold another until the
// library unloads. It comes from the shared
// memory manager.
#ifndef TARNWICK_HOST_TESTING_TEST_SERVICES_H_
#define TARNWICK_HOST_TESTING_TEST_SERVICES_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/host_ref.h"
#include "host/testing/test_editor.h"
#include "host/testing/test_menu.h"
#include "host/tool_intf.h"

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
  // Makes GetIdeMainMenu answer null, as a host without a main menu does.
  void SetWithoutMainMenu(bool without) { without_main_menu_ = without; }
  const std::vector<THostRef<TIAddInNotifier>>& Notifiers() const {
    return notifiers_;
  }
  // Drops the references to the notifiers still registered, as a host does
  // before it unloads the add-in.
  void ReleaseNotifiers();
  const std::vector<std::string>& Errors() const { return errors_; }
  // The file names OpenSourceFile was asked for, in order.
  const std::vector<std::string>& OpenedFiles() const { return opened_; }
  void ClearOpenedFiles() { opened_.clear(); }
  int References() const { return RefCount; }

 protected:
  ~TTestServices() override;

 private:
  bool without_main_menu_ = false;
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
  std::vector<std::string> opened_;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_HOST_TESTING_TEST_SERVICES_H_
