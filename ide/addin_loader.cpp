/*
 * Loads the add-in's shared library with dlopen and calls its exported entry point, passing the
 * services, RegisterExpert and the slot for the termination procedure. A static current_ lets the
 * plain function RegisterExpert reach the loader, since the entry point gives it no context.
 * Unload calls terminate, drops the experts, lets the caller release notifiers, and only then
 * closes the library.
 */
#include "ide/addin_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <utility>

#include "ide/addin_call.h"

namespace tarnwick {

TAddInLoader* TAddInLoader::current_ = nullptr;

TAddInLoader::TAddInLoader() { current_ = this; }

TAddInLoader::~TAddInLoader() {
  // The empty function means no notifiers are released here.
  Unload({});
  if (current_ == this) current_ = nullptr;
}

bool TAddInLoader::RegisterExpert(TIExpert* expert) {
  TAddInLoader* loader = current_;
  if (!loader || !expert) return false;
  // Registering an expert already held gives nothing new to hold.
  if (std::find_if(loader->experts_.begin(), loader->experts_.end(),
                   [expert](const auto& held) {
                     return held.Get() == expert;
                   }) == loader->experts_.end()) {
    // Experts stay held until Unload clears them. A repeat registration still returns true.
    loader->experts_.push_back(THostRef<TIExpert>(expert));
  }
  return true;
}

bool TAddInLoader::Load(const std::string& path, TIdeServices& services,
                        std::string* error) {
  if (library_) {
    *error = "The add-in library is already loaded.";
    return false;
  }
  // Set before the entry point runs, because the entry point's RegisterExpert call finds the
  // loader through current_.
  current_ = this;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    *error = "Cannot load the add-in library " + path + ": " +
             (reason ? reason : "unknown error");
    return false;
  }
  auto* entry =
      reinterpret_cast<TExpertInitFunc*>(dlsym(library, kExpertEntryPoint));
  if (!entry) {
    *error = "Cannot load the add-in library " + path + ": it has no entry " +
             "point " + kExpertEntryPoint + ".";
    dlclose(library);
    return false;
  }
  library_ = library;
  // Marks the add-in as running while its entry point executes.
  TAddInCall call;
  // Load succeeds whatever the registration returned; that result is kept in entry_result_.
  entry_result_ = entry(&services, RegisterExpert, &terminate_);
  return true;
}

void TAddInLoader::Unload(const std::function<void()>& release_notifiers) {
  if (!library_) return;
  // The exchange ensures terminate runs at most once per load.
  if (TExpertTerminateProc terminate = std::exchange(terminate_, nullptr)) {
    terminate();
  }
  experts_.clear();
  if (release_notifiers) release_notifiers();
  // Closed last, so the experts and notifiers released above still have their code loaded.
  dlclose(std::exchange(library_, nullptr));
}

}  // namespace tarnwick
