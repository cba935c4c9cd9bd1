// The main menu as the add-in sees it: the menu bar and its items over the
// main window's QMenuBar, QMenus and QActions.
//
// An item the add-in inserts is a real QAction (in the menu bar, the action
// of a QMenu of its own; in a menu, a plain action that grows a submenu
// when a child is inserted under it). The action holds one reference to its
// item object and drops it when the action is destroyed; InsertMenuItem
// returns one more, for the caller. RemoveMenuItem destroys the action and
// its submenu, and with them the children. The menu bar object and the
// main menu object are made for the call that returns them. Qt owns the
// widgets: an item whose action is gone does nothing.
#ifndef TARNWICK_IDE_HOST_MENU_H_
#define TARNWICK_IDE_HOST_MENU_H_

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <string>

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick {

class THostMenuItem : public TIdeMenuItem {
 public:
  // The menu bar itself.
  explicit THostMenuItem(QMenuBar& menu_bar);

  TIdeMenuItem* InsertMenuItem(int index, const std::string& caption,
                               const std::string& name, const std::string& hint,
                               int shortcut, int context, int group_index,
                               int flags, TMenuClickEvent on_click) override;
  bool RemoveMenuItem() override;

  QAction* Action() const { return action_; }

 private:
  THostMenuItem(QAction& action, QMenu* menu, TMenuClickEvent on_click);
  // The widget children go into: the menu bar, or this item's (sub)menu,
  // made now if it has none yet.
  QWidget* Container();
  void Click();

  QPointer<QMenuBar> menu_bar_;
  QPointer<QAction> action_;
  QPointer<QMenu> menu_;
  TMenuClickEvent on_click_;
};

class THostMainMenu : public TIdeMainMenu {
 public:
  explicit THostMainMenu(QMenuBar& menu_bar);

  TIdeMenuItem* GetMainMenuItems() override;

 private:
  QPointer<QMenuBar> menu_bar_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_HOST_MENU_H_
