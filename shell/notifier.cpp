#include "shell/notifier.h"

#include "shell/addin.h"
#include "shell/state.h"

namespace tarnwick {

// No guard here: OpenUnitListClick catches its own failures.
void TProjectOpenNotifier::OnFileNotification(uint8_t code,
                                              const std::string& /*file_name*/,
                                              bool& /*cancel*/) {
  if (code == kProjectOpened && AddInExpert) {
    AddInExpert->OpenUnitListClick(nullptr);
  }
}

void TProjectOpenNotifier::OnEventNotification(int /*code*/, bool& /*cancel*/) {
}

}  // namespace tarnwick
