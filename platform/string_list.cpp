#include "platform/string_list.h"

#include "platform/errors.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

namespace tarnwick {

void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;
  Clear();
  for (int i = 0; i < source.Count(); ++i) Add(source.Get(i));
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> result;
  result.reserve(Count());
  for (int i = 0; i < Count(); ++i) result.push_back(Get(i));
  return result;
}

TStringList::TStringList(bool sorted, TDuplicates duplicates)
    : sorted_(sorted), duplicates_(duplicates) {}

const std::string& TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return items_[index].text;
}

int TStringList::LowerBound(const std::string& key) const {
  int low = 0, high = Count();
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (items_[mid].key < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

int TStringList::UpperBound(const std::string& key) const {
  int low = 0, high = Count();
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (key < items_[mid].key) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return low;
}

int TStringList::Add(std::string_view s) {
  Item item{std::string(s), UpperCase(s)};
  if (!sorted_) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }
  int at = UpperBound(item.key);
  if (duplicates_ == TDuplicates::kIgnore && at > 0 &&
      items_[at - 1].key == item.key) {
    return -1;
  }
  items_.insert(items_.begin() + at, std::move(item));
  return at;
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  items_.erase(items_.begin() + index);
}

void TStringList::Clear() { items_.clear(); }

int TStringList::IndexOf(std::string_view s) const {
  std::string key = UpperCase(s);
  if (sorted_) {
    int at = LowerBound(key);
    return at < Count() && items_[at].key == key ? at : -1;
  }
  for (int i = 0; i < Count(); ++i) {
    if (items_[i].key == key) return i;
  }
  return -1;
}

void TStringList::LoadFromFile(std::string_view file_name) {
  LoadTextList(file_name, *this);
}

void TStringList::SaveToFile(std::string_view file_name) const {
  SaveTextList(file_name, *this);
}

}  // namespace tarnwick
