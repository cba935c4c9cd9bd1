// The items of a list box: a TStrings that is also the Qt model the list
// box shows, so the walk can fill a list box directly. A sorted list keeps
// its items ordered by their upper-cased bytes exactly as a sorted
// TStringList does (equal keys in the order they were added); a list box
// accepts duplicates. Items are 8-bit strings, shown decoded by ui/text.h.
//
// Owned by its list box (a QObject child), it lives as long as the list
// box. Inserting costs a binary search and a move of pointers, and tells
// the view about one row, so filling thousands of items stays cheap.
#ifndef TARNWICK_UI_LIST_BOX_ITEMS_H_
#define TARNWICK_UI_LIST_BOX_ITEMS_H_

#include <QAbstractListModel>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

namespace tarnwick {

class TListBoxItems : public QAbstractListModel, public TStrings {
  Q_OBJECT

 public:
  explicit TListBoxItems(QObject* parent = nullptr);
  ~TListBoxItems() override;

  int Count() const override { return static_cast<int>(items_.size()); }
  const std::string& Get(int index) const override;
  int Add(std::string_view s) override;
  void Delete(int index) override;
  void Clear() override;
  int IndexOf(std::string_view s) const override;

  bool Sorted() const { return sorted_; }
  // Switching sorting on orders the present items (stably).
  void SetSorted(bool sorted);

  // The model's side.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  // An item's text with its upper-cased sort key, stored only when it
  // differs (unit names are upper case already). Held by pointer, so an
  // insertion in the middle moves pointers rather than strings.
  struct TItem {
    std::string text;
    std::unique_ptr<std::string> folded;
    const std::string& Key() const { return folded ? *folded : text; }
  };
  static std::unique_ptr<TItem> MakeItem(std::string_view s);
  int LowerBound(const std::string& key) const;
  int UpperBound(const std::string& key) const;

  bool sorted_ = false;
  std::vector<std::unique_ptr<TItem>> items_;
};

}  // namespace tarnwick

#endif  // TARNWICK_UI_LIST_BOX_ITEMS_H_
