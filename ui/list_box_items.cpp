#include "ui/list_box_items.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/upcase.h"
#include "ui/text.h"

namespace tarnwick {

TListBoxItems::TListBoxItems(QObject* parent) : QAbstractListModel(parent) {}

TListBoxItems::~TListBoxItems() = default;

std::unique_ptr<TListBoxItems::TItem> TListBoxItems::MakeItem(
    std::string_view s) {
  auto item = std::make_unique<TItem>();
  item->text = s;
  std::string key = UpperCase(s);
  if (key != item->text) {
    item->folded = std::make_unique<std::string>(std::move(key));
  }
  return item;
}

const std::string& TListBoxItems::Get(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return items_[index]->text;
}

int TListBoxItems::LowerBound(const std::string& key) const {
  auto at = std::partition_point(
      items_.begin(), items_.end(),
      [&](const std::unique_ptr<TItem>& e) { return e->Key() < key; });
  return static_cast<int>(at - items_.begin());
}

int TListBoxItems::UpperBound(const std::string& key) const {
  auto at = std::partition_point(
      items_.begin(), items_.end(),
      [&](const std::unique_ptr<TItem>& e) { return !(key < e->Key()); });
  return static_cast<int>(at - items_.begin());
}

int TListBoxItems::Add(std::string_view s) {
  std::unique_ptr<TItem> item = MakeItem(s);
  const int at = sorted_ ? UpperBound(item->Key()) : Count();
  beginInsertRows(QModelIndex(), at, at);
  items_.insert(items_.begin() + at, std::move(item));
  endInsertRows();
  return at;
}

void TListBoxItems::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  beginRemoveRows(QModelIndex(), index, index);
  items_.erase(items_.begin() + index);
  endRemoveRows();
}

void TListBoxItems::Clear() {
  if (items_.empty()) return;
  beginResetModel();
  items_.clear();
  endResetModel();
}

int TListBoxItems::IndexOf(std::string_view s) const {
  if (sorted_) {
    const std::string key = UpperCase(s);
    const int at = LowerBound(key);
    return at < Count() && items_[at]->Key() == key ? at : -1;
  }
  for (int i = 0; i < Count(); ++i) {
    if (SameText(items_[i]->text, s)) return i;
  }
  return -1;
}

void TListBoxItems::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  sorted_ = sorted;
  if (!sorted_ || items_.size() < 2) return;
  beginResetModel();
  std::stable_sort(
      items_.begin(), items_.end(),
      [](const std::unique_ptr<TItem>& a, const std::unique_ptr<TItem>& b) {
        return a->Key() < b->Key();
      });
  endResetModel();
}

int TListBoxItems::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TListBoxItems::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole) {
    return ToQString(items_[index.row()]->text);
  }
  return {};
}

}  // namespace tarnwick
