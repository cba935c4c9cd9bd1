#include "platform/string_list_index.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/upcase.h"

namespace tarnwick {

namespace {

// A full block splits in two; moving up to this many pointers per
// insertion costs about as much as the search that finds the place.
constexpr size_t kMaxBlock = 128;

}  // namespace

TSortedEntry MakeSortedEntry(std::string_view text) {
  TSortedEntry entry;
  entry.key = UpperCase(text);
  if (entry.key != text) entry.text = std::make_unique<std::string>(text);
  return entry;
}

int TSortedIndex::BlockStart(int block) const {
  int sum = 0;
  for (int i = block; i > 0; i -= i & -i) sum += counts_[i];
  return sum;
}

void TSortedIndex::AddToCount(int block, int delta) {
  const int n = static_cast<int>(blocks_.size());
  for (int i = block + 1; i <= n; i += i & -i) counts_[i] += delta;
}

void TSortedIndex::RebuildCounts() {
  const int n = static_cast<int>(blocks_.size());
  counts_.assign(n + 1, 0);
  for (int i = 1; i <= n; ++i) {
    counts_[i] += static_cast<int>(blocks_[i - 1].size());
    int parent = i + (i & -i);
    if (parent <= n) counts_[parent] += counts_[i];
  }
  cursor_block_ = -1;
}

int TSortedIndex::Locate(int index, int* start) const {
  const int n = static_cast<int>(blocks_.size());
  if (cursor_block_ >= 0) {
    int end = cursor_start_ + static_cast<int>(blocks_[cursor_block_].size());
    if (index >= cursor_start_ && index < end) {
      *start = cursor_start_;
      return cursor_block_;
    }
    if (index == end && cursor_block_ + 1 < n) {
      cursor_start_ = end;
      *start = end;
      return ++cursor_block_;
    }
  }
  // The last block whose start is not past `index`; blocks are never empty.
  int block = 0;
  int rest = index;
  int step = 1;
  while (step * 2 <= n) step *= 2;
  for (; step > 0; step /= 2) {
    if (block + step <= n && counts_[block + step] <= rest) {
      block += step;
      rest -= counts_[block];
    }
  }
  cursor_block_ = block;
  cursor_start_ = index - rest;
  *start = cursor_start_;
  return block;
}

const TSortedEntry& TSortedIndex::At(int index) const {
  Settle();
  int start;
  int block = Locate(index, &start);
  return blocks_[block][index - start];
}

int TSortedIndex::LowerBound(const std::string& key) const {
  Settle();
  auto last =
      std::partition_point(last_keys_.begin(), last_keys_.end(),
                           [&](const std::string& k) { return k < key; });
  if (last == last_keys_.end()) return size_;
  auto block = blocks_.begin() + (last - last_keys_.begin());
  auto at =
      std::partition_point(block->begin(), block->end(),
                           [&](const TSortedEntry& e) { return e.key < key; });
  return BlockStart(static_cast<int>(block - blocks_.begin())) +
         static_cast<int>(at - block->begin());
}

int TSortedIndex::UpperBound(const std::string& key) const {
  Settle();
  return FindUpper(key);
}

int TSortedIndex::FindUpper(const std::string& key) const {
  auto last =
      std::partition_point(last_keys_.begin(), last_keys_.end(),
                           [&](const std::string& k) { return !(key < k); });
  if (last == last_keys_.end()) return size_;
  auto block = blocks_.begin() + (last - last_keys_.begin());
  auto at = std::partition_point(
      block->begin(), block->end(),
      [&](const TSortedEntry& e) { return !(key < e.key); });
  return BlockStart(static_cast<int>(block - blocks_.begin())) +
         static_cast<int>(at - block->begin());
}

void TSortedIndex::InsertAt(int index, TSortedEntry entry) {
  Settle();
  Insert(index, std::move(entry));
}

void TSortedIndex::SettlePending() {
  std::vector<TSortedEntry> pending = std::move(pending_);
  pending_.clear();
  std::stable_sort(pending.begin(), pending.end(),
                   [](const TSortedEntry& a, const TSortedEntry& b) {
                     return a.key < b.key;
                   });
  // A few entries into a long list: each to its place. Otherwise one merge,
  // in which the present entries come before equal appended ones, as they
  // would had each been inserted at its upper bound.
  if (pending.size() * 16 < static_cast<size_t>(size_)) {
    for (TSortedEntry& entry : pending) {
      int at = FindUpper(entry.key);
      if (ignore_duplicates_ && at > 0 && At(at - 1).key == entry.key) continue;
      Insert(at, std::move(entry));
    }
    return;
  }
  std::vector<TSortedEntry> present = Release();
  std::vector<TSortedEntry> merged;
  merged.reserve(present.size() + pending.size());
  std::merge(std::make_move_iterator(present.begin()),
             std::make_move_iterator(present.end()),
             std::make_move_iterator(pending.begin()),
             std::make_move_iterator(pending.end()), std::back_inserter(merged),
             [](const TSortedEntry& a, const TSortedEntry& b) {
               return a.key < b.key;
             });
  if (ignore_duplicates_) {
    merged.erase(std::unique(merged.begin(), merged.end(),
                             [](const TSortedEntry& a, const TSortedEntry& b) {
                               return a.key == b.key;
                             }),
                 merged.end());
  }
  Assign(std::move(merged));
}

void TSortedIndex::Insert(int index, TSortedEntry entry) {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    blocks_.back().push_back(std::move(entry));
    last_keys_.push_back(blocks_.back().back().key);
    size_ = 1;
    RebuildCounts();
    return;
  }
  // The end of the list is the end of the last block; any other index goes
  // in front of the entry that holds it now.
  int block;
  int start;
  if (index == size_) {
    block = static_cast<int>(blocks_.size()) - 1;
    start = size_ - static_cast<int>(blocks_[block].size());
  } else {
    block = Locate(index, &start);
  }
  TBlock& entries = blocks_[block];
  entries.insert(entries.begin() + (index - start), std::move(entry));
  last_keys_[block] = entries.back().key;
  ++size_;
  cursor_block_ = -1;
  if (entries.size() <= kMaxBlock) {
    AddToCount(block, 1);
    return;
  }
  TBlock upper(std::make_move_iterator(entries.begin() + kMaxBlock / 2),
               std::make_move_iterator(entries.end()));
  entries.resize(kMaxBlock / 2);
  last_keys_[block] = entries.back().key;
  last_keys_.insert(last_keys_.begin() + block + 1, upper.back().key);
  blocks_.insert(blocks_.begin() + block + 1, std::move(upper));
  RebuildCounts();
}

void TSortedIndex::Erase(int index) {
  Settle();
  int start;
  int block = Locate(index, &start);
  TBlock& entries = blocks_[block];
  entries.erase(entries.begin() + (index - start));
  --size_;
  cursor_block_ = -1;
  if (entries.empty()) {
    blocks_.erase(blocks_.begin() + block);
    last_keys_.erase(last_keys_.begin() + block);
    RebuildCounts();
  } else {
    last_keys_[block] = entries.back().key;
    AddToCount(block, -1);
  }
}

void TSortedIndex::Clear() {
  pending_.clear();
  blocks_.clear();
  last_keys_.clear();
  counts_.clear();
  size_ = 0;
  cursor_block_ = -1;
}

void TSortedIndex::Assign(std::vector<TSortedEntry> entries) {
  Clear();
  for (size_t i = 0; i < entries.size(); i += kMaxBlock / 2) {
    size_t end = std::min(entries.size(), i + kMaxBlock / 2);
    blocks_.emplace_back(std::make_move_iterator(entries.begin() + i),
                         std::make_move_iterator(entries.begin() + end));
    last_keys_.push_back(blocks_.back().back().key);
  }
  size_ = static_cast<int>(entries.size());
  RebuildCounts();
}

std::vector<TSortedEntry> TSortedIndex::Release() {
  Settle();
  std::vector<TSortedEntry> entries;
  entries.reserve(size_);
  for (TBlock& block : blocks_) {
    for (auto& entry : block) entries.push_back(std::move(entry));
  }
  Clear();
  return entries;
}

}  // namespace tarnwick
