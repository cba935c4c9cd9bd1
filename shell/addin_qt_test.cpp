// The add-in library with its real windows, loaded into the test host as an
// IDE loads it: the About box shown as a notice while it loads and unloads
// and by its menu item, answered through Qt as a user would.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QWidget>

#include "host/memory_manager.h"
#include "shell/testing/addin_fixture.h"
#include "ui/testing/modal_script.h"

namespace tarnwick::testing {
namespace {

using TLines = std::vector<std::string>;

bool StillLoaded(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

TEST(RealAddIn, NoticesAndTheAboutBoxAreAnsweredLikeAUserWould) {
  QWidget ide_main_window;
  long before_host = SysLiveBlocks();
  {
    TTestHost host;
    host.Services().SetParentWindow(&ide_main_window);
    long host_blocks = SysLiveBlocks();
    TModalScript script;
    script.Answer("OK").PressKey(Qt::Key_Return).Answer("OK").Answer("OK");

    ASSERT_TRUE(host.Load(kRealAddInPath)) << host.LoadError();
    // The load notice came and went before the entry point was called.
    EXPECT_EQ(script.Seen(), (TLines{"Registering..."}));
    EXPECT_EQ(host.MenuBar().Children().size(), 10u);

    ASSERT_TRUE(host.CallEntry(true));
    EXPECT_EQ(host.MenuBar().Children().size(), 11u);
    EXPECT_TRUE(host.ClickMenuItem("ABOUT"));
    EXPECT_TRUE(host.ClickMenuItem("ABOUT"));
    EXPECT_EQ(script.Seen(), (TLines{"Registering...", "About", "About"}));
    // Each showing built its own box and destroyed it afterwards.
    for (const auto& seen : script.Windows()) {
      EXPECT_TRUE(seen.window.isNull()) << seen.caption;
    }
    // The first box was closed by Enter: OK is its default button.
    EXPECT_NE(script.Windows()[1].answer, "OK");

    host.Unload();
    EXPECT_EQ(script.Seen(),
              (TLines{"Registering...", "About", "About", "Unregistering..."}));
    EXPECT_EQ(script.Remaining(), 0);
    EXPECT_TRUE(script.Errors().empty());
    EXPECT_TRUE(host.Errors().empty());

    EXPECT_FALSE(StillLoaded(kRealAddInPath));
    EXPECT_FALSE(IsMemoryManagerSet());
    EXPECT_EQ(SysLiveBlocks(), host_blocks);
  }
  EXPECT_EQ(SysLiveBlocks(), before_host);
}

TEST(RealAddIn, TheAboutBoxBelongsToTheIdeMainWindow) {
  QWidget ide_main_window;
  TTestHost host;
  host.Services().SetParentWindow(&ide_main_window);
  TModalScript script;
  QWidget* owner = nullptr;
  script.Answer("OK")
      .Do([&](QWidget& box) {
        owner = box.parentWidget();
        box.close();
      })
      .Answer("OK");
  ASSERT_TRUE(host.Load(kRealAddInPath)) << host.LoadError();
  ASSERT_TRUE(host.CallEntry(true));
  EXPECT_TRUE(host.ClickMenuItem("ABOUT"));
  EXPECT_EQ(owner, &ide_main_window);
  host.Unload();
  EXPECT_EQ(script.Seen(),
            (TLines{"Registering...", "About", "Unregistering..."}));
}

}  // namespace
}  // namespace tarnwick::testing
