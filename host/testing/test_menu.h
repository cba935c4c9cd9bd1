// The test host's menus: the main menu object and its menu items.
//
// An item holds one reference to each of its children; an item that
// InsertMenuItem returns comes with one more, for the caller. RemoveMenuItem
// drops the parent's reference, so an item the add-in removed and released
// is gone, its children with it. A test reads the tree, finds an item by
// name and clicks it. All of them come from the shared memory manager.
#ifndef TARNWICK_HOST_TESTING_TEST_MENU_H_
#define TARNWICK_HOST_TESTING_TEST_MENU_H_

#include <string>
#include <vector>

#include "host/host_ref.h"
#include "host/tool_intf.h"

namespace tarnwick::testing {

// What InsertMenuItem was given.
struct TMenuItemFields {
  std::string caption;
  std::string name;
  std::string hint;
  int shortcut = 0;
  int context = 0;
  int group_index = 0;
  int flags = kMenuEnabled | kMenuVisible;
  TMenuClickEvent on_click;
};

class TTestMenuItem : public TIdeMenuItem {
 public:
  explicit TTestMenuItem(TMenuItemFields fields);

  TIdeMenuItem* InsertMenuItem(int index, const std::string& caption,
                               const std::string& name, const std::string& hint,
                               int shortcut, int context, int group_index,
                               int flags, TMenuClickEvent on_click) override;
  bool RemoveMenuItem() override;

  // Adds a child the host's own way: not recorded, no reference returned.
  TTestMenuItem* AddChild(const std::string& caption, const std::string& name);

  const TMenuItemFields& Fields() const { return fields_; }
  const std::vector<THostRef<TTestMenuItem>>& Children() const {
    return children_;
  }
  TTestMenuItem* Parent() const { return parent_; }
  int References() const { return RefCount; }
  // This item or a descendant named `name`, depth first; null if none.
  TTestMenuItem* Find(const std::string& name);
  // Runs the click handler with this item as the sender; false if it has
  // none.
  bool Click();

 protected:
  ~TTestMenuItem() override;

 private:
  TMenuItemFields fields_;
  std::vector<THostRef<TTestMenuItem>> children_;
  TTestMenuItem* parent_ = nullptr;  // not a reference: the parent owns us
};

// The main menu: holds the menu bar, named "MainMenu", with ten menus.
class TTestMainMenu : public TIdeMainMenu {
 public:
  TTestMainMenu();

  TIdeMenuItem* GetMainMenuItems() override;

  TTestMenuItem& Bar() { return *bar_; }
  int References() const { return RefCount; }

 protected:
  ~TTestMainMenu() override;

 private:
  THostRef<TTestMenuItem> bar_;
};

}  // namespace tarnwick::testing

#endif  // TARNWICK_HOST_TESTING_TEST_MENU_H_
