/*
 * Builds a tree of test menu items, each holding counted references to its children and a plain
 * back pointer to its parent. InsertMenuItem logs the call, makes the child, places it at a
 * clamped index and hands a reference to the caller. RemoveMenuItem unlinks an item from its
 * parent, which may free it. The main menu builds its bar of ten named menus once, and tests find
 * items by name and click them.
 */
#include "host/testing/test_menu.h"

#include <algorithm>
#include <utility>

#include "host/testing/call_log.h"

namespace tarnwick::testing {

namespace {

TMenuItemFields Named(const std::string& caption, const std::string& name) {
  TMenuItemFields fields;
  fields.caption = caption;
  fields.name = name;
  return fields;
}

}  // namespace

TTestMenuItem::TTestMenuItem(TMenuItemFields fields)
    : fields_(std::move(fields)) {}

// Children the add-in still holds may outlive this item. Clearing their back pointers makes a
// later RemoveMenuItem on them return false instead of reaching a freed parent.
TTestMenuItem::~TTestMenuItem() {
  for (const THostRef<TTestMenuItem>& child : children_) {
    child->parent_ = nullptr;
  }
}

TIdeMenuItem* TTestMenuItem::InsertMenuItem(
    int index, const std::string& caption, const std::string& name,
    const std::string& hint, int shortcut, int context, int group_index,
    int flags, TMenuClickEvent on_click) {
  RecordHostCall("InsertMenuItem " + fields_.name + " " +
                 std::to_string(index) + " \"" + caption + "\" " + name +
                 " hint=\"" + hint + "\" shortcut=" + std::to_string(shortcut) +
                 " context=" + std::to_string(context) +
                 " group=" + std::to_string(group_index) +
                 " flags=" + std::to_string(flags) +
                 " handler=" + (on_click.code ? "yes" : "no"));
  THostRef<TTestMenuItem> child(new TTestMenuItem(TMenuItemFields{
      caption, name, hint, shortcut, context, group_index, flags, on_click}));
  child->parent_ = this;
  // Example: with the ten main menus, index -1 becomes 0 and index 20 becomes 10, an append. Index
  // 9 puts the item before Help, which moves to 10.
  int at = std::clamp(index, 0, static_cast<int>(children_.size()));
  children_.insert(children_.begin() + at, child);
  return child.Detach();  // the caller's reference; the copy is ours
}

bool TTestMenuItem::RemoveMenuItem() {
  RecordHostCall("RemoveMenuItem " + fields_.name);
  // parent_ is cleared first because the erase below may free this item. A second call finds no
  // parent and returns false.
  TTestMenuItem* parent = std::exchange(parent_, nullptr);
  if (!parent) return false;
  // Lets go of the parent's reference, which may be the last.
  std::erase_if(parent->children_,
                [this](const auto& child) { return child.Get() == this; });
  return true;
}

TTestMenuItem* TTestMenuItem::AddChild(const std::string& caption,
                                       const std::string& name) {
  THostRef<TTestMenuItem> child(new TTestMenuItem(Named(caption, name)));
  child->parent_ = this;
  children_.push_back(child);
  // A borrowed pointer: the parent's reference keeps the child alive.
  return child.Get();
}

TTestMenuItem* TTestMenuItem::Find(const std::string& name) {
  // Pre-order search, so when names repeat, the first match in tree order wins.
  if (fields_.name == name) return this;
  for (const THostRef<TTestMenuItem>& child : children_) {
    if (TTestMenuItem* found = child->Find(name)) return found;
  }
  return nullptr;
}

bool TTestMenuItem::Click() {
  RecordHostCall("Click " + fields_.name);
  // The handler gets its bound object as data and this item as the sender.
  if (!fields_.on_click.code) return false;
  fields_.on_click.code(fields_.on_click.data, this);
  return true;
}

// The menus of the IDE whose add-ins land at index 9, before Help.
TTestMainMenu::TTestMainMenu()
    : bar_(new TTestMenuItem(Named("", "MainMenu"))) {
  // Help is the tenth entry, index 9.
  const char* const kMenus[][2] = {
      {"&File", "FileMenu"},           {"&Edit", "EditMenu"},
      {"&Search", "SearchMenu"},       {"&View", "ViewMenu"},
      {"&Project", "ProjectMenu"},     {"&Run", "RunMenu"},
      {"&Component", "ComponentMenu"}, {"&Database", "DatabaseMenu"},
      {"&Tools", "ToolsMenu"},         {"&Help", "HelpMenu"},
  };
  for (const auto& menu : kMenus) bar_->AddChild(menu[0], menu[1]);
}

TTestMainMenu::~TTestMainMenu() = default;

TIdeMenuItem* TTestMainMenu::GetMainMenuItems() {
  RecordHostCall("GetMainMenuItems");
  // The copy adds a reference, which Detach passes to the caller; bar_ keeps its own.
  return THostRef<TTestMenuItem>(bar_).Detach();  // the caller's
}

}  // namespace tarnwick::testing
