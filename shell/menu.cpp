/*
 * Builds the add-in's menu from a table: a top item at index 9 of the host's menu bar, then each
 * table row inserted beneath it at indices 0 to 5, in row order. Each row's click handler is bound
 * to the expert.
 */
#include "shell/menu.h"

#include "host/host_ref.h"
#include "shell/addin.h"
#include "shell/state.h"

namespace tarnwick {
namespace {

constexpr int kMenuIndex = 9;
constexpr int kMenuFlags = kMenuEnabled | kMenuVisible;

using THandler = void (TTarnwickAddIn::*)(TIdeMenuItem*);

struct TMenuEntry {
  const char* caption;
  const char* name;
  TMenuClickEvent (*bind)(TTarnwickAddIn& expert);  // null: no handler
};

// Turns a member-function pointer into a plain function, so each constexpr table row can hold one
// as its bind pointer.
template <THandler Handler>
TMenuClickEvent BindTo(TTarnwickAddIn& expert) {
  return expert.Bind<Handler>();
}

// Under "D&EZAVEDO", in index order.
constexpr TMenuEntry kMenuItems[] = {
    {"&Open unit list", "OUL", BindTo<&TTarnwickAddIn::OpenUnitListClick>},
    {"Global &Find", "GF", BindTo<&TTarnwickAddIn::GlobalFindClick>},
    {"Global Find &Replace", "GFR",
     BindTo<&TTarnwickAddIn::GlobalReplaceClick>},
    {"&Directory list", "DL", BindTo<&TTarnwickAddIn::DirectoryListClick>},
    {"-", "SEP1", nullptr},
    {"&About...", "ABOUT", BindTo<&TTarnwickAddIn::AboutClick>},
};

TIdeMenuItem* Insert(TIdeMenuItem& parent, int index, const char* caption,
                     const char* name, TMenuClickEvent on_click) {
  return parent.InsertMenuItem(index, caption, name, /*hint=*/"",
                               /*shortcut=*/0, /*context=*/0,
                               /*group_index=*/0, kMenuFlags, on_click);
}

}  // namespace

void InstallAddInMenu(TIdeMenuItem& menu_bar, TTarnwickAddIn& expert) {
  // The empty event gives the top item no click handler of its own.
  TopMenuItem = THostRef<TIdeMenuItem>(
      Insert(menu_bar, kMenuIndex, "D&EZAVEDO", "TTarnwickAddIn", {}));
  int index = 0;
  for (const TMenuEntry& entry : kMenuItems) {
    // The separator row has no binder, so it gets an empty event.
    TMenuClickEvent on_click =
        entry.bind ? entry.bind(expert) : TMenuClickEvent{};
    // Wrapped only to drop the host's reference at the end of each pass; the item itself stays in
    // the menu under its parent.
    THostRef<TIdeMenuItem> item(
        Insert(*TopMenuItem, index++, entry.caption, entry.name, on_click));
  }
}

}  // namespace tarnwick
