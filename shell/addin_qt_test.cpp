// The add-in library with its real windows, loaded into the test host as an
// IDE loads it: the About box shown as a notice while it loads and unloads
// and by its menu item, answered through Qt as a user would.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "allocator/memory_manager.h"
#include "platform/testing/temp_drive_c.h"
#include "shell/testing/addin_fixture.h"
#include "shell/testing/real_addin_fixture.h"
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

TEST_F(RealAddInWindows, TheUnitListComesFromTheMenuAndTheProjectNotice) {
  EXPECT_TRUE(host_.ClickMenuItem("OUL"));
  QWidget* window = WindowCaptioned("App");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  std::ifstream cache(project_ / "App.USC", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(cache)), {});
  EXPECT_EQ(text, "APP\r\nMAIN\r\n");

  // A project-opened notice reloads the same window.
  window->hide();
  bool cancel = false;
  host_.FireFileNotification(kProjectOpened, OnDriveZ(project_ / "App.dpr"),
                             cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(WindowCaptioned("App"), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(host_.Errors().empty());
}

TEST_F(RealAddInWindows, ALoadFailureReachesTheHostOnce) {
  // A folder where the cache goes: the walk runs, the save fails.
  std::filesystem::create_directories(project_ / "App.USC");
  EXPECT_TRUE(host_.ClickMenuItem("OUL"));
  EXPECT_EQ(host_.Errors(),
            (TLines{"Cannot create file " + OnDriveZ(project_) + "\\App.USC"}));
}

TEST_F(RealAddInWindows, TheDirectoryListIsShownModally) {
  script_.Answer("OK").Answer("Close");  // no list file yet, then the dialog
  EXPECT_TRUE(host_.ClickMenuItem("DL"));
  TLines seen = script_.Seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2], "Directory list...");
  EXPECT_EQ(script_.Windows()[1].text,
            "Cannot open file C:\\WINDOWS\\DIRLIST.TDL");
  // Close saved the (empty) list.
  EXPECT_TRUE(std::filesystem::exists(drive_.C() / "WINDOWS" / "DIRLIST.TDL"));
  EXPECT_TRUE(host_.Errors().empty());
}

}  // namespace
}  // namespace tarnwick::testing
