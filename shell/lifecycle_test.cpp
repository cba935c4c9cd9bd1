// The add-in as a whole: what its library exports, what it does while it
// loads and unloads, and what it leaves behind. The load and unload run the
// library's start-up and shutdown steps in-process, with recording windows;
// addin_qt_test.cpp loads the library itself.

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "allocator/memory_manager.h"
#include "shell/testing/addin_fixture.h"
#include "shell/testing/recording_windows.h"

namespace tarnwick::testing {
namespace {

using TLines = std::vector<std::string>;

// The standard output of `command`, line by line.
TLines Run(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"),
                                             pclose);
  TLines lines;
  if (!pipe) return lines;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe.get())) lines.push_back(line);
  return lines;
}

// The names of the library's defined dynamic symbols.
TLines ExportedSymbols(const std::string& path) {
  TLines names;
  for (const std::string& line : Run("nm -D --defined-only '" + path + "'")) {
    std::istringstream fields(line);
    std::string address, kind, name;
    fields >> address >> kind >> name;
    names.push_back(name);
  }
  return names;
}

// The function the library's last initializer entry points to, as nm -C
// names it; empty when the tools do not find it.
std::string LastInitializer(const std::string& path) {
  unsigned long long array = 0, size = 0;
  for (const std::string& line : Run("readelf -SW '" + path + "'")) {
    std::istringstream fields(line.substr(line.find(']') + 1));
    std::string name, type;
    unsigned long long offset;
    fields >> name >> type >> std::hex >> array >> offset >> size;
    if (name == ".init_array") break;
    size = 0;
  }
  if (size == 0) return "";
  unsigned long long function = 0;
  for (const std::string& line : Run("readelf -rW '" + path + "'")) {
    std::istringstream fields(line);
    unsigned long long offset, info;
    std::string type;
    if (fields >> std::hex >> offset >> info >> type &&
        offset == array + size - 8 && type == "R_X86_64_RELATIVE") {
      fields >> function;
    }
  }
  for (const std::string& line : Run("nm -C '" + path + "'")) {
    std::istringstream fields(line);
    unsigned long long address;
    std::string kind;
    if (fields >> std::hex >> address >> kind && address == function) {
      std::string name;
      std::getline(fields >> std::ws, name);
      return name;
    }
  }
  return "";
}

// Counts the blocks it hands out on behalf of the shared allocator.
int host_manager_blocks = 0;
void* HostGetMem(int size) {
  ++host_manager_blocks;
  return SysGetMem(size);
}

TEST(Library, ExportsOnlyTheEntryPoint) {
  EXPECT_EQ(ExportedSymbols(kRealAddInPath), (TLines{"INITEXPERT0017"}));
}

// The start-up steps find the static objects of everything they use
// constructed: the library's constructor is the last initializer to run.
TEST(Library, StartsUpAfterEveryStaticInitializer) {
  EXPECT_EQ(LastInitializer(kRealAddInPath),
            "(anonymous namespace)::StartUp()");
}

// The load notice comes before the host can call the entry point; at unload
// the notice comes first and the application object goes last.
TEST(Library, NoticesFrameTheAddInsLife) {
  TTestHost host;
  ASSERT_TRUE(host.Load(InProcessAddIn())) << host.LoadError();
  ASSERT_TRUE(host.CallEntry(true));
  EXPECT_TRUE(host.ClickMenuItem("ABOUT"));
  host.Unload();
  const TLines want = {
      "load",
      "CreateApplication",
      "ShowAboutBox \"Registering...\"",
      "INITEXPERT0017 services",
      "GetParentWindow",
      "SetApplicationHandle \"(nil)\"",
      "RegisterNotifier #1",
      "GetIdeMainMenu",
      "GetMainMenuItems",
  };
  ASSERT_GE(host.Log().size(), want.size());
  EXPECT_EQ(TLines(host.Log().begin(), host.Log().begin() + want.size()), want);
  const TLines want_end = {
      "RegisterExpert #1",
      "Click ABOUT",
      "ShowAboutBox \"\"",
      "TerminateExpert",
      "RemoveMenuItem TTarnwickAddIn",
      "UnregisterNotifier #1",
      "ReleaseExpert #1",
      "unload",
      "ShowAboutBox \"Unregistering...\"",
      "DestroyApplication",
  };
  EXPECT_EQ(TLines(host.Log().end() - want_end.size(), host.Log().end()),
            want_end);
}

// Everything the add-in made or took is gone again: its own objects, its
// references to the host's, the memory manager it installed, the library.
TEST(Library, UnloadLeavesNothingBehind) {
  ASSERT_FALSE(IsMemoryManagerSet());
  long before_host = SysLiveBlocks();
  {
    TTestHost host;
    long host_blocks = SysLiveBlocks();
    ASSERT_TRUE(host.Load(InProcessAddIn())) << host.LoadError();
    EXPECT_TRUE(IsMemoryManagerSet());
    ASSERT_TRUE(host.CallEntry(true));
    EXPECT_TRUE(host.ClickMenuItem("OUL"));
    bool cancel = false;
    host.FireFileNotification(kProjectOpened, "C:\\P\\P.DPR", cancel);
    host.Unload();

    EXPECT_FALSE(IsMemoryManagerSet());
    EXPECT_EQ(SysLiveBlocks(), host_blocks);
    EXPECT_EQ(host.Services().References(), 1);
    EXPECT_EQ(host.MenuBar().Children().size(), 10u);
  }
  EXPECT_EQ(SysLiveBlocks(), before_host);
}

TEST(Library, ReloadStartsAfresh) {
  TTestHost host;
  for (int load = 1; load <= 2; ++load) {
    ASSERT_TRUE(host.Load(InProcessAddIn())) << host.LoadError();
    host.ClearLog();
    ASSERT_TRUE(host.CallEntry(true));
    EXPECT_EQ(host.Log().at(1), "GetParentWindow") << "load " << load;
    EXPECT_EQ(host.MenuBar().Children().size(), 11u) << "load " << load;
    EXPECT_EQ(host.Services().Notifiers().size(), 1u) << "load " << load;
    host.Unload();
  }
}

TEST(Library, KeepsAMemoryManagerTheHostInstalled) {
  ASSERT_FALSE(IsMemoryManagerSet());
  const TMemoryManager host_manager{HostGetMem, SysFreeMem, SysReallocMem};
  SetMemoryManager(&host_manager);
  host_manager_blocks = 0;
  {
    TTestHost host;
    ASSERT_TRUE(host.Load(InProcessAddIn())) << host.LoadError();
    int before_entry = host_manager_blocks;
    ASSERT_TRUE(host.CallEntry(true));
    // The expert and the notifier come from the host's manager.
    EXPECT_GE(host_manager_blocks, before_entry + 2);
    host.Unload();
  }
  TMemoryManager installed;
  GetMemoryManager(&installed);
  EXPECT_TRUE(IsMemoryManagerSet());
  EXPECT_EQ(installed.GetMem, HostGetMem);
  SetMemoryManager(nullptr);
}

}  // namespace
}  // namespace tarnwick::testing
