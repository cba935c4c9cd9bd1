/*
 * Fakes the services object and logs every call the add-in makes. Files are keyed by upper-cased
 * name, so lookups ignore letter case. OpenSourceFile makes a module once, from text set earlier
 * with SetSourceText. Notifiers are held by reference and named in the log by the order they were
 * first seen.
 */
#include "host/testing/test_services.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "host/testing/call_log.h"

namespace tarnwick::testing {
namespace {

// Windows file names ignore letter case.
std::string Key(const std::string& file_name) {
  std::string key = file_name;
  for (char& c : key)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

TTestServices::TTestServices() : main_menu_(new TTestMainMenu()) {}

// Each still-registered notifier is logged and released before the other members go.
TTestServices::~TTestServices() { ReleaseNotifiers(); }

TWindowHandle TTestServices::GetParentWindow() {
  RecordHostCall("GetParentWindow");
  return parent_window_;
}

std::string TTestServices::GetProjectFileName() {
  RecordHostCall("GetProjectFileName");
  return project_file_name_;
}

bool TTestServices::OpenSourceFile(const std::string& file_name) {
  RecordHostCall("OpenSourceFile " + file_name);
  // Every request is listed, repeats included, but the module is made only on the first open. Text
  // set with SetSourceText after that does not reach it.
  opened_.push_back(file_name);
  std::string key = Key(file_name);
  if (!modules_.count(key)) {
    auto text = source_texts_.find(key);
    modules_[key] = THostRef<TTestModule>(new TTestModule(
        file_name, text == source_texts_.end() ? "" : text->second));
  }
  return true;
}

TIdeModule* TTestServices::FindModule(const std::string& file_name) {
  TTestModule* module = Module(file_name);
  RecordHostCall("FindModule " + file_name +
                 (module ? " -> found" : " -> none"));
  // The caller's reference.
  return THostRef<TTestModule>::Share(module).Detach();
}

TIdeMainMenu* TTestServices::GetIdeMainMenu() {
  RecordHostCall("GetIdeMainMenu");
  if (without_main_menu_) return nullptr;
  // The copy adds a reference, which Detach passes to the caller.
  return THostRef<TTestMainMenu>(main_menu_).Detach();  // the caller's
}

bool TTestServices::RegisterNotifier(TIAddInNotifier* notifier) {
  RecordHostCall("RegisterNotifier " + NotifierId(notifier));
  // Share takes the services' own reference to the borrowed notifier. Registering one notifier
  // twice holds two entries.
  notifiers_.push_back(THostRef<TIAddInNotifier>::Share(notifier));
  return true;
}

bool TTestServices::UnregisterNotifier(TIAddInNotifier* notifier) {
  auto found = std::find_if(
      notifiers_.begin(), notifiers_.end(),
      [notifier](const auto& held) { return held.Get() == notifier; });
  // An unknown notifier is logged without an id, so it never enters notifiers_seen_.
  if (found == notifiers_.end()) {
    RecordHostCall("UnregisterNotifier unknown");
    return false;
  }
  RecordHostCall("UnregisterNotifier " + NotifierId(notifier));
  notifiers_.erase(found);
  return true;
}

void TTestServices::ReportError(const std::string& message) {
  RecordHostCall("ReportError " + message);
  errors_.push_back(message);
}

void TTestServices::SetSourceText(const std::string& file_name,
                                  std::string text) {
  source_texts_[Key(file_name)] = std::move(text);
}

TTestModule* TTestServices::Module(const std::string& file_name) const {
  auto found = modules_.find(Key(file_name));
  return found == modules_.end() ? nullptr : found->second.Get();
}

void TTestServices::ReleaseNotifiers() {
  // The list is moved out first, so notifiers_ is already empty while each reference is dropped.
  for (THostRef<TIAddInNotifier>& notifier : std::exchange(notifiers_, {})) {
    RecordHostCall("ReleaseNotifier " + NotifierId(notifier.Get()));
    notifier.Reset();
  }
}

std::string TTestServices::NotifierId(TIAddInNotifier* notifier) {
  auto seen =
      std::find(notifiers_seen_.begin(), notifiers_seen_.end(), notifier);
  if (seen == notifiers_seen_.end()) {
    notifiers_seen_.push_back(notifier);
    seen = notifiers_seen_.end() - 1;
  }
  // Ids never get reused: a notifier unregistered and registered again keeps its first number.
  return "#" + std::to_string(seen - notifiers_seen_.begin() + 1);
}

}  // namespace tarnwick::testing
