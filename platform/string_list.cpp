#include "platform/string_list.h"

#include <algorithm>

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
  return items_[index];
}

int TStringList::LowerBound(const std::string& key) const {
  return static_cast<int>(std::lower_bound(keys_.begin(), keys_.end(), key) -
                          keys_.begin());
}

int TStringList::UpperBound(const std::string& key) const {
  return static_cast<int>(std::upper_bound(keys_.begin(), keys_.end(), key) -
                          keys_.begin());
}

int TStringList::Add(std::string_view s) {
  if (!sorted_) {
    items_.emplace_back(s);
    return Count() - 1;
  }
  std::string key = UpperCase(s);
  int at = UpperBound(key);
  if (duplicates_ == TDuplicates::kIgnore && at > 0 && keys_[at - 1] == key) {
    return -1;
  }
  items_.emplace(items_.begin() + at, s);
  keys_.insert(keys_.begin() + at, std::move(key));
  return at;
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  items_.erase(items_.begin() + index);
  if (sorted_) keys_.erase(keys_.begin() + index);
}

void TStringList::Clear() {
  items_.clear();
  keys_.clear();
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    std::string key = UpperCase(s);
    int at = LowerBound(key);
    return at < Count() && keys_[at] == key ? at : -1;
  }
  for (int i = 0; i < Count(); ++i) {
    if (SameText(items_[i], s)) return i;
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
