#include "ide/host_menu.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <exception>

#include "ide/addin_call.h"
#include "ide/text_encoding.h"

namespace tarnwick {

THostMenuItem::THostMenuItem(QMenuBar& menu_bar) : menu_bar_(&menu_bar) {}

THostMenuItem::THostMenuItem(QAction& action, QMenu* menu,
                             TMenuClickEvent on_click)
    : action_(&action), menu_(menu), on_click_(on_click) {}

QWidget* THostMenuItem::Container() {
  if (menu_bar_) return menu_bar_;
  if (!action_) return nullptr;
  if (!menu_) {
    menu_ = new QMenu(qobject_cast<QWidget*>(action_->parent()));
    action_->setMenu(menu_.data());
  }
  return menu_;
}

TIdeMenuItem* THostMenuItem::InsertMenuItem(
    int index, const std::string& caption, const std::string& name,
    const std::string& hint, int /*shortcut*/, int /*context*/,
    int /*group_index*/, int flags, TMenuClickEvent on_click) {
  QWidget* container = Container();
  if (!container) return nullptr;
  const QString text = DecodeText(caption);
  QAction* action = nullptr;
  QMenu* menu = nullptr;
  if (menu_bar_) {
    // A menu of the bar is a pull-down, ready for children.
    menu = new QMenu(text, container);
    action = menu->menuAction();
  } else {
    // "-" is a separator, drawn as a line without a label.
    const bool separator = caption == "-";
    action = new QAction(separator ? QString() : text, container);
    action->setSeparator(separator);
  }
  action->setObjectName(QString::fromStdString(name));
  action->setStatusTip(DecodeText(hint));
  action->setEnabled((flags & kMenuEnabled) != 0);
  action->setVisible((flags & kMenuVisible) != 0);
  const QList<QAction*> actions = container->actions();
  const int at = std::clamp(index, 0, static_cast<int>(actions.size()));
  container->insertAction(at < actions.size() ? actions[at] : nullptr, action);

  // The action holds one reference, let go when it is destroyed; the
  // caller gets the other.
  THostRef<THostMenuItem> item(new THostMenuItem(*action, menu, on_click));
  THostMenuItem* clicked = item.Get();
  QObject::connect(action, &QAction::triggered, action,
                   [clicked] { clicked->Click(); });
  QObject::connect(action, &QObject::destroyed,
                   [held = item]() mutable { held.Reset(); });
  return item.Detach();
}

bool THostMenuItem::RemoveMenuItem() {
  if (!action_) return false;
  // The submenu holds the children's actions; the action may belong to it.
  QPointer<QAction> action = action_;
  delete menu_.data();
  delete action.data();
  return true;
}

void THostMenuItem::Click() {
  if (!on_click_.code) return;
  // Keeps the item alive should the handler remove it.
  const THostRef<THostMenuItem> alive = THostRef<THostMenuItem>::Share(this);
  try {
    TAddInCall call;
    on_click_.code(on_click_.data, this);
  } catch (const std::exception& error) {
    // The add-in forwards its own failures; one that escapes anyway must
    // not unwind through Qt.
    QMessageBox box(QMessageBox::Critical, "Tarnwick IDE",
                    QString::fromStdString(error.what()), QMessageBox::Ok,
                    qApp->activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }
}

THostMainMenu::THostMainMenu(QMenuBar& menu_bar) : menu_bar_(&menu_bar) {}

TIdeMenuItem* THostMainMenu::GetMainMenuItems() {
  return menu_bar_ ? new THostMenuItem(*menu_bar_) : nullptr;
}

}  // namespace tarnwick
