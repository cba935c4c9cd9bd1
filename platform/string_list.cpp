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
  return sorted_ ? entries_[index]->text : items_[index];
}

int TStringList::LowerBound(const std::string& key) const {
  auto at = std::partition_point(
      entries_.begin(), entries_.end(),
      [&](const std::unique_ptr<TEntry>& e) { return e->Key() < key; });
  return static_cast<int>(at - entries_.begin());
}

int TStringList::UpperBound(const std::string& key) const {
  auto at = std::partition_point(
      entries_.begin(), entries_.end(),
      [&](const std::unique_ptr<TEntry>& e) { return !(key < e->Key()); });
  return static_cast<int>(at - entries_.begin());
}

namespace {

template <typename Entry>
std::unique_ptr<Entry> MakeEntry(std::string_view s) {
  auto entry = std::make_unique<Entry>();
  entry->text = s;
  std::string key = UpperCase(s);
  if (key != entry->text) {
    entry->folded = std::make_unique<std::string>(std::move(key));
  }
  return entry;
}

}  // namespace

int TStringList::Add(std::string_view s) {
  if (!sorted_) {
    BeforeInsert(Count());
    items_.emplace_back(s);
    AfterInsert();
    return Count() - 1;
  }
  std::unique_ptr<TEntry> entry = MakeEntry<TEntry>(s);
  int at = UpperBound(entry->Key());
  if (duplicates_ == TDuplicates::kIgnore && at > 0 &&
      entries_[at - 1]->Key() == entry->Key()) {
    return -1;
  }
  BeforeInsert(at);
  entries_.insert(entries_.begin() + at, std::move(entry));
  AfterInsert();
  return at;
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError(index);
  BeforeDelete(index);
  if (sorted_) {
    entries_.erase(entries_.begin() + index);
  } else {
    items_.erase(items_.begin() + index);
  }
  AfterDelete();
}

void TStringList::Clear() {
  BeforeReset();
  items_.clear();
  entries_.clear();
  AfterReset();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  BeforeReset();
  if (sorted) {
    for (const std::string& item : items_) {
      entries_.push_back(MakeEntry<TEntry>(item));
    }
    items_.clear();
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [](const std::unique_ptr<TEntry>& a, const std::unique_ptr<TEntry>& b) {
          return a->Key() < b->Key();
        });
  } else {
    for (std::unique_ptr<TEntry>& entry : entries_) {
      items_.push_back(std::move(entry->text));
    }
    entries_.clear();
  }
  sorted_ = sorted;
  AfterReset();
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    std::string key = UpperCase(s);
    int at = LowerBound(key);
    return at < Count() && entries_[at]->Key() == key ? at : -1;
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
