/*
 * Turns each change hook of the string list into the matching Qt model notification, one row per
 * insert or delete or a full reset, so a view hears about every change exactly once. It exposes
 * the strings as a flat one-column model, decoded to QString for display.
 */
#include "ui/list_box_items.h"

#include "ui/text.h"

namespace tarnwick {

TListBoxItems::TListBoxItems(QObject* parent)
    : QAbstractListModel(parent), TStringList(false, TDuplicates::kAccept) {}

TListBoxItems::~TListBoxItems() = default;

void TListBoxItems::BeforeInsert(int index) {
  beginInsertRows(QModelIndex(), index, index);
}

void TListBoxItems::AfterInsert() { endInsertRows(); }

void TListBoxItems::BeforeDelete(int index) {
  beginRemoveRows(QModelIndex(), index, index);
}

void TListBoxItems::AfterDelete() { endRemoveRows(); }

void TListBoxItems::BeforeReset() { beginResetModel(); }

void TListBoxItems::AfterReset() { endResetModel(); }

int TListBoxItems::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Count();
}

QVariant TListBoxItems::data(const QModelIndex& index, int role) const {
  // Rows past Count() give an empty variant rather than reading out of range, and only DisplayRole
  // carries data.
  if (!index.isValid() || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole) return ToQString(Get(index.row()));
  return {};
}

}  // namespace tarnwick
