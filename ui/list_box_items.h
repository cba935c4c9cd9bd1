// The items of a list box: a TStringList that is also the Qt model the list
// box shows, so the walk can fill a list box directly, and a sorted list box
// orders its items exactly as a sorted string list does. A list box accepts
// duplicates. Items are 8-bit strings, shown decoded by ui/text.h.
//
// Owned by its list box (a QObject child), it lives as long as the list
// box. Each change tells the view about one row (or resets it), so filling
// thousands of items stays cheap.
#ifndef TARNWICK_UI_LIST_BOX_ITEMS_H_
#define TARNWICK_UI_LIST_BOX_ITEMS_H_

#include <QAbstractListModel>

#include "platform/string_list.h"

namespace tarnwick {

class TListBoxItems : public QAbstractListModel, public TStringList {
  Q_OBJECT

 public:
  // Unsorted, duplicates accepted, until SetSorted.
  explicit TListBoxItems(QObject* parent = nullptr);
  ~TListBoxItems() override;

  // The model's side.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 protected:
  void BeforeInsert(int index) override;
  void AfterInsert() override;
  void BeforeDelete(int index) override;
  void AfterDelete() override;
  void BeforeReset() override;
  void AfterReset() override;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_LIST_BOX_ITEMS_H_
