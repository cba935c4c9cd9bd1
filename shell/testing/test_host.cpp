/*
 * Implements the test host, which loads the add-in either by dlopen or in-process, calls its entry
 * point with its own services object and records each host-side step as one log line. Load,
 * CallEntry and Unload are meant to come in that order. Unload terminates the add-in at most once,
 * releases the held experts and the registered notifiers, and then either closes the library or
 * runs the in-process stop. Windows failures injected by FailWindowsCall are keyed by call name
 * and fire once.
 */
#include "shell/testing/test_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <utility>

namespace tarnwick::testing {
namespace {

bool RegisterExpert(TIExpert* expert) {
  // This assumes a live host; the procedure is handed out only by CallEntry, while that host
  // exists.
  return TTestHost::Current()->Register(expert);
}

}  // namespace

TTestHost* TTestHost::current_ = nullptr;

// The newest host becomes Current(). services_ keeps the one reference the host holds for its
// whole lifetime.
TTestHost::TTestHost() : services_(new TTestServices()) { current_ = this; }

TTestHost::~TTestHost() {
  // The unload runs first, so the add-in's teardown still finds the services object and Current()
  // set.
  Unload();
  services_.Reset();
  // Current() is cleared only if no later host has replaced this one.
  if (current_ == this) current_ = nullptr;
}

bool TTestHost::Load(const std::string& path) {
  Record("dlopen");
  // RTLD_NOW resolves every symbol at load time, so an unresolved one makes the load fail here
  // rather than at a later call.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    load_error_ = dlerror();
    return false;
  }
  // When the entry point is missing, the handle stays open, so Loaded() is true and a later Unload
  // still closes it.
  entry_ =
      reinterpret_cast<TExpertInitFunc*>(dlsym(library_, kExpertEntryPoint));
  if (!entry_) {
    load_error_ = std::string("no entry point ") + kExpertEntryPoint;
    return false;
  }
  return true;
}

bool TTestHost::Load(const TInProcessAddIn& addin) {
  // This is checked before anything runs, so a second start never overlaps the first.
  if (Loaded()) {
    load_error_ = "an add-in is loaded already";
    return false;
  }
  Record("load");
  // The stop is set before start runs, so if start throws, Loaded() is still true and Unload will
  // run the stop.
  in_process_stop_ = addin.stop;
  addin.start();
  entry_ = addin.entry;
  return true;
}

bool TTestHost::CallEntry(bool with_services) {
  Record(std::string(kExpertEntryPoint) +
         (with_services ? " services" : " none"));
  // These are cleared before the call, so TerminateProc reflects this call alone and Unload knows
  // to terminate again.
  terminate_ = nullptr;
  terminated_ = false;
  return entry_(with_services ? services_.Get() : nullptr, RegisterExpert,
                &terminate_);
}

void TTestHost::Terminate() {
  Record("TerminateExpert");
  terminate_();
  terminated_ = true;
}

void TTestHost::Unload() {
  if (!Loaded()) return;
  // The termination procedure runs at most once per entry call, and only if the entry handed one
  // back.
  if (terminate_ && !terminated_) Terminate();
  // std::exchange empties experts_ before any release runs, so anything a release triggers sees no
  // held experts. Each id is taken before Reset, while the pointer is still alive.
  for (THostRef<TIExpert>& expert : std::exchange(experts_, {})) {
    Record("ReleaseExpert " + ExpertId(expert.Get()));
    expert.Reset();
  }
  // The notifiers are dropped before the library's code is closed or stopped.
  services_->ReleaseNotifiers();
  if (library_) {
    Record("dlclose");
    dlclose(std::exchange(library_, nullptr));
  } else {
    Record("unload");
    // The exchange clears in_process_stop_ and calls its old value, so Loaded() turns false and
    // the stop cannot run twice.
    std::exchange(in_process_stop_, nullptr)();
  }
  entry_ = nullptr;
  terminate_ = nullptr;
}

TIExpert* TTestHost::Expert() const {
  // The newest registration is at the back.
  return experts_.empty() ? nullptr : experts_.back().Get();
}

TIExpert* TTestHost::TakeExpert() {
  if (experts_.empty()) return nullptr;
  // After Detach the entry is popped, so Unload does not release that expert again.
  TIExpert* expert = experts_.back().Detach();
  experts_.pop_back();
  return expert;
}

// The registration takes over the add-in's one reference; registering an
// expert already held gives the host nothing new to hold.
bool TTestHost::Register(TIExpert* expert) {
  Record("RegisterExpert " + (expert ? ExpertId(expert) : std::string("none")));
  // A null expert is logged as none and not held; the answer is register_result_ either way.
  if (expert && std::find_if(experts_.begin(), experts_.end(),
                             [expert](const auto& held) {
                               return held.Get() == expert;
                             }) == experts_.end()) {
    experts_.push_back(THostRef<TIExpert>(expert));
  }
  return register_result_;
}

bool TTestHost::ClickMenuItem(const std::string& name) {
  TTestMenuItem* item = MenuBar().Find(name);
  return item && item->Click();
}

void TTestHost::FireFileNotification(uint8_t code, const std::string& file_name,
                                     bool& cancel) {
  // The code is logged as a number, for example "FileNotification 3 Z:\proj\App.dpr".
  Record("FileNotification " + std::to_string(code) + " " + file_name);
  // A copy: a notifier may unregister while being told.
  const std::vector<THostRef<TIAddInNotifier>> notifiers =
      services_->Notifiers();
  // Every notifier is told, even after one sets cancel; each sees the flag as the previous one
  // left it.
  for (const THostRef<TIAddInNotifier>& notifier : notifiers) {
    notifier->OnFileNotification(code, file_name, cancel);
  }
}

void TTestHost::FireEventNotification(int code, bool& cancel) {
  Record("EventNotification " + std::to_string(code));
  // This is copied for the same reason as in FireFileNotification.
  const std::vector<THostRef<TIAddInNotifier>> notifiers =
      services_->Notifiers();
  for (const THostRef<TIAddInNotifier>& notifier : notifiers) {
    notifier->OnEventNotification(code, cancel);
  }
}

void TTestHost::FailWindowsCall(const std::string& call,
                                std::exception_ptr failure) {
  // There is one pending failure per call name; setting it again replaces the earlier one.
  failures_[call] = std::move(failure);
}

void TTestHost::WindowsCall(const char* call, const char* argument) {
  // The line is logged as the call name followed by the quoted argument, or as the bare call name
  // when there is no argument.
  Record(argument ? std::string(call) + " \"" + argument + "\"" : call);
  auto failure = failures_.find(call);
  if (failure == failures_.end()) return;
  // The failure is erased before it is thrown, so it fires exactly once and the next call of the
  // same name passes.
  std::exception_ptr thrown = std::move(failure->second);
  failures_.erase(failure);
  std::rethrow_exception(thrown);
}

std::string TTestHost::ExpertId(TIExpert* expert) {
  // Ids follow first-seen order in experts_seen_, which Unload does not clear. For example, the
  // first expert seen is #1, a second distinct one is #2, and the first one asked again is still
  // #1.
  auto seen = std::find(experts_seen_.begin(), experts_seen_.end(), expert);
  if (seen == experts_seen_.end()) {
    experts_seen_.push_back(expert);
    seen = experts_seen_.end() - 1;
  }
  return "#" + std::to_string(seen - experts_seen_.begin() + 1);
}

}  // namespace tarnwick::testing
