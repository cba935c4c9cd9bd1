#include "platform/string_list.h"

#include <algorithm>
#include <typeinfo>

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
    : sorted_(sorted),
      duplicates_(duplicates),
      entries_(duplicates == TDuplicates::kIgnore) {}

const std::string& TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return sorted_ ? entries_.At(index).Text() : items_[index];
}

int TStringList::Add(std::string_view s) {
  if (!sorted_) {
    BeforeInsert(Count());
    items_.emplace_back(s);
    AfterInsert();
    return Count() - 1;
  }
  TSortedEntry entry = MakeSortedEntry(s);
  int at = entries_.UpperBound(entry.key);
  if (duplicates_ == TDuplicates::kIgnore && at > 0 &&
      entries_.At(at - 1).key == entry.key) {
    return -1;
  }
  BeforeInsert(at);
  entries_.InsertAt(at, std::move(entry));
  AfterInsert();
  return at;
}

void TStringList::Append(std::string_view s) {
  // A subclass is told of each insertion at its index (a list box's view),
  // so only a plain list may place its strings later.
  if (sorted_ && typeid(*this) == typeid(TStringList)) {
    entries_.AppendLater(MakeSortedEntry(s));
  } else {
    Add(s);
  }
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  BeforeDelete(index);
  if (sorted_) {
    entries_.Erase(index);
  } else {
    items_.erase(items_.begin() + index);
  }
  AfterDelete();
}

void TStringList::Clear() {
  BeforeReset();
  items_.clear();
  entries_.Clear();
  AfterReset();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  BeforeReset();
  if (sorted) {
    std::vector<TSortedEntry> entries;
    entries.reserve(items_.size());
    for (const std::string& item : items_) {
      entries.push_back(MakeSortedEntry(item));
    }
    items_.clear();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TSortedEntry& a, const TSortedEntry& b) {
                       return a.key < b.key;
                     });
    entries_.Assign(std::move(entries));
  } else {
    for (TSortedEntry& entry : entries_.Release()) {
      items_.push_back(entry.TakeText());
    }
  }
  sorted_ = sorted;
  AfterReset();
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    std::string key = UpperCase(s);
    int at = entries_.LowerBound(key);
    return at < Count() && entries_.At(at).key == key ? at : -1;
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
