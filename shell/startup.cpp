#include "shell/startup.h"

#include <iterator>

#include "allocator/memory_manager.h"
#include "parser/state.h"
#include "shell/state.h"
#include "shell/windows.h"

namespace tarnwick {
namespace {

struct TStartupStep {
  const char* name;
  void (*start)();  // null: nothing to do at load
  void (*stop)();   // null: nothing to do at unload
};

bool installed_memory_manager = false;

// A host that installed a manager first keeps it.
void InstallMemoryManager() {
  if (IsMemoryManagerSet()) return;
  static const TMemoryManager kShared{SysGetMem, SysFreeMem, SysReallocMem};
  SetMemoryManager(&kShared);
  installed_memory_manager = true;
}

// Leaves the process's hook as the library found it. Blocks allocated
// meanwhile stay valid: the manager was the shared one, which is also what
// the hook hands out when none is installed.
void RemoveMemoryManager() {
  if (!installed_memory_manager) return;
  SetMemoryManager(nullptr);
  installed_memory_manager = false;
}

void CreateApplicationObject() { AddInWindows->CreateApplication(); }
void DestroyApplicationObject() { AddInWindows->DestroyApplication(); }
void ShowLoadNotice() { AddInWindows->ShowAboutBox("Registering..."); }
void ShowUnloadNotice() { AddInWindows->ShowAboutBox("Unregistering..."); }
void ForgetWindows() { AddInWindows = nullptr; }

// In load order. The services have nothing to start (the entry point brings
// them), but their place fixes when the add-in lets go of them at unload:
// after its windows are gone.
constexpr TStartupStep kStartupSteps[] = {
    {"shared memory manager", InstallMemoryManager, RemoveMemoryManager},
    {"windows", nullptr, ForgetWindows},
    {"IDE services", nullptr, ReleaseIdeServices},
    {"application object", CreateApplicationObject, DestroyApplicationObject},
    {"parser state", InitializeParserUnit, FinalizeParserUnit},
    {"load notice", ShowLoadNotice, ShowUnloadNotice},
};

}  // namespace

void RunStartupSteps(TAddInWindows& windows) {
  AddInWindows = &windows;
  for (const TStartupStep& step : kStartupSteps) {
    if (step.start) step.start();
  }
}

void RunShutdownSteps() {
  for (auto step = std::rbegin(kStartupSteps); step != std::rend(kStartupSteps);
       ++step) {
    if (step->stop) step->stop();
  }
}

}  // namespace tarnwick
