#include "shell/state.h"

#include <utility>

namespace tarnwick {

TIdeServices* IdeServices = nullptr;
TTarnwickAddIn* AddInExpert = nullptr;
TProjectOpenNotifier* AddInNotifier = nullptr;
TIdeMenuItem* TopMenuItem = nullptr;

void ReleaseIdeServices() {
  TInterface::Free(std::exchange(IdeServices, nullptr));
}

}  // namespace tarnwick
