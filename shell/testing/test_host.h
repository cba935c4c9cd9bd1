// TTestHost: an in-process stand-in for the host IDE, for tests that drive
// the add-in. It loads the library with dlopen (or starts the add-in linked
// into the test program, TInProcessAddIn), calls its entry
// point with a services object of its own (TTestServices: main menu with a
// bar of ten menus, modules, editors, views, writers), and records every
// call the add-in makes into it, in order, one line of text each. A test
// clicks menu items by name, fires notifications at the registered
// notifiers, and reads the errors the add-in reported.
//
// The host owns its services object for its lifetime. It holds each expert
// the registration procedure receives (taking over the add-in's reference)
// until Unload, which does what a host does before unloading: call the
// termination procedure, release the expert and the notifiers it still
// holds, dlclose. Its destructor unloads first if need be.
//
// One host exists at a time. The registration procedure and the recording
// windows (shell/testing/recording_windows.h) reach it through Current();
// their calls are recorded in the same log.
#ifndef TARNWICK_SHELL_TESTING_TEST_HOST_H_
#define TARNWICK_SHELL_TESTING_TEST_HOST_H_

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/testing/call_log.h"
#include "host/testing/test_menu.h"
#include "host/testing/test_services.h"
#include "host/tool_intf.h"

namespace tarnwick::testing {

// The add-in linked into the test program: what the library's constructor
// and destructor would run, and its entry point.
struct TInProcessAddIn {
  void (*start)();
  void (*stop)();
  TExpertInitFunc* entry;
};

class TTestHost {
 public:
  TTestHost();
  ~TTestHost();
  TTestHost(const TTestHost&) = delete;
  TTestHost& operator=(const TTestHost&) = delete;

  static TTestHost* Current() { return current_; }

  // Loads the library and finds its entry point; false, with the reason in
  // LoadError, when either fails.
  bool Load(const std::string& path);
  // Starts the in-process add-in ("load" in the log); Unload stops it
  // ("unload"). Fails when something is loaded already.
  bool Load(const TInProcessAddIn& addin);
  const std::string& LoadError() const { return load_error_; }
  bool Loaded() const { return library_ != nullptr || in_process_stop_; }
  // The dlopen handle, null when not loaded.
  void* Library() const { return library_; }

  // Calls the entry point with the services object, or with none, and
  // returns its result. The registration procedure answers
  // SetRegisterResult's flag, true unless set.
  bool CallEntry(bool with_services);
  void SetRegisterResult(bool result) { register_result_ = result; }
  // What the last entry call handed back; null before one.
  TExpertTerminateProc TerminateProc() const { return terminate_; }
  void Terminate();
  void Unload();

  // The expert registered last, or null; the host keeps its reference.
  TIExpert* Expert() const;
  // Hands the host's reference to the expert registered last to the caller.
  TIExpert* TakeExpert();

  // Clicks the item named `name`; false when there is no such item or it
  // has no handler.
  bool ClickMenuItem(const std::string& name);
  void FireFileNotification(uint8_t code, const std::string& file_name,
                            bool& cancel);
  void FireEventNotification(int code, bool& cancel);

  // The next time the recording windows' `call` runs, it throws `failure`.
  void FailWindowsCall(const std::string& call, std::exception_ptr failure);

  TTestServices& Services() { return *services_; }
  TTestMenuItem& MenuBar() { return services_->MainMenu().Bar(); }
  const std::vector<std::string>& Errors() const { return services_->Errors(); }
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  void Record(const std::string& line) { log_.push_back(line); }

  // For the registration procedure and the recording windows.
  bool Register(TIExpert* expert);
  void WindowsCall(const char* call, const char* argument);

 private:
  // "#1" for the first expert ever registered, and so on.
  std::string ExpertId(TIExpert* expert);

  static TTestHost* current_;

  THostRef<TTestServices> services_;
  void* library_ = nullptr;
  void (*in_process_stop_)() = nullptr;  // set while in-process is loaded
  TExpertInitFunc* entry_ = nullptr;
  std::string load_error_;
  bool register_result_ = true;
  TExpertTerminateProc terminate_ = nullptr;
  bool terminated_ = false;
  std::vector<THostRef<TIExpert>> experts_;
  std::vector<TIExpert*> experts_seen_;
  std::map<std::string, std::exception_ptr> failures_;
  std::vector<std::string> log_;
  // The fake host objects record into log_ while this host lives.
  TScopedCallLog call_log_{&log_};
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_SHELL_TESTING_TEST_HOST_H_
