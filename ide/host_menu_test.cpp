// The main menu as the add-in sees it: items it inserts are real Qt menus
// and actions at the index asked for, clicks reach their handler with the
// item as sender, and removing an item takes its children with it.
#include "ide/host_menu.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QPointer>
#include <string>

#include "allocator/memory_manager.h"

namespace tarnwick {
namespace {

struct TClicks {
  int count = 0;
  TIdeMenuItem* sender = nullptr;
};

void CountClick(void* data, TIdeMenuItem* sender) {
  auto* clicks = static_cast<TClicks*>(data);
  ++clicks->count;
  clicks->sender = sender;
}

TIdeMenuItem* Insert(TIdeMenuItem& parent, int index, const char* caption,
                     const char* name, TMenuClickEvent on_click = {},
                     int flags = kMenuEnabled | kMenuVisible) {
  return parent.InsertMenuItem(index, caption, name, "", 0, 0, 0, flags,
                               on_click);
}

TEST(HostMenu, ItemsAreRealMenusThatClickAndGoAway) {
  const long blocks = SysLiveBlocks();
  QMenuBar bar;
  for (const char* menu : {"&File", "Ed&it", "&Help"}) bar.addMenu(menu);
  TIdeMainMenu* main_menu = new THostMainMenu(bar);
  TIdeMenuItem* items = main_menu->GetMainMenuItems();

  TIdeMenuItem* top = Insert(*items, 2, "&Tools", "TopItem");
  TClicks clicks;
  TIdeMenuItem* run = Insert(*top, 0, "&Run", "RunItem", {CountClick, &clicks});
  TInterface::Free(Insert(*top, 1, "-", "Sep"));
  TInterface::Free(Insert(*top, 0, "&Hidden", "HiddenItem", {}, kMenuEnabled));

  ASSERT_EQ(bar.actions().size(), 4);
  EXPECT_EQ(bar.actions()[2]->text(), "&Tools");
  QMenu* tools = bar.actions()[2]->menu();
  ASSERT_NE(tools, nullptr);
  ASSERT_EQ(tools->actions().size(), 3);
  EXPECT_FALSE(tools->actions()[0]->isVisible());
  EXPECT_EQ(tools->actions()[1]->objectName(), "RunItem");
  EXPECT_TRUE(tools->actions()[2]->isSeparator());

  tools->actions()[1]->trigger();
  EXPECT_EQ(clicks.count, 1);
  EXPECT_EQ(clicks.sender, run);

  // A child under an item of a menu turns it into a submenu.
  TInterface::Free(Insert(*run, 0, "&Deeper", "Deeper"));
  ASSERT_NE(tools->actions()[1]->menu(), nullptr);

  QPointer<QMenu> gone = tools;
  EXPECT_TRUE(top->RemoveMenuItem());
  EXPECT_TRUE(gone.isNull());
  EXPECT_EQ(bar.actions().size(), 3);
  // The items the caller still holds are harmless.
  EXPECT_FALSE(top->RemoveMenuItem());
  EXPECT_EQ(Insert(*top, 0, "x", "x"), nullptr);

  TInterface::Free(run);
  TInterface::Free(top);
  TInterface::Free(items);
  TInterface::Free(main_menu);
  EXPECT_EQ(SysLiveBlocks(), blocks);
}

}  // namespace
}  // namespace tarnwick
