// Loads the add-in library into the IDE and lets it go again, in the order
// the add-in relies on.
//
// Load: dlopen (the library's constructor shows its modal load notice, so
// the QApplication must exist), find INITEXPERT0017, and call it with the
// services, the IDE's registration procedure and the place for the
// termination procedure. The loader keeps each registered expert, taking
// over the add-in's reference.
// Unload: call the termination procedure, release the experts, let the
// caller release the notifiers, then dlclose (the unload notice shows).
//
// One loader is active at a time (the registration procedure has no
// context but a process-wide pointer). Owned by TIde.
#ifndef TARNWICK_IDE_ADDIN_LOADER_H_
#define TARNWICK_IDE_ADDIN_LOADER_H_

#include <functional>
#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick {

class TAddInLoader {
 public:
  TAddInLoader();
  ~TAddInLoader();
  TAddInLoader(const TAddInLoader&) = delete;
  TAddInLoader& operator=(const TAddInLoader&) = delete;

  // Loads the library at `path` and calls its entry point with `services`.
  // False, with a message for the user in `error`, when the library cannot
  // be loaded or has no entry point; nothing stays loaded then.
  bool Load(const std::string& path, TIdeServices& services,
            std::string* error);
  bool Loaded() const { return library_ != nullptr; }
  // What the entry point returned.
  bool EntryResult() const { return entry_result_; }
  const std::vector<THostRef<TIExpert>>& Experts() const { return experts_; }

  // Terminates and unloads; `release_notifiers` runs after the experts are
  // released and before the library goes. Does nothing when not loaded.
  void Unload(const std::function<void()>& release_notifiers);

 private:
  static bool RegisterExpert(TIExpert* expert);
  static TAddInLoader* current_;

  void* library_ = nullptr;
  TExpertTerminateProc terminate_ = nullptr;
  bool entry_result_ = false;
  std::vector<THostRef<TIExpert>> experts_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_ADDIN_LOADER_H_
