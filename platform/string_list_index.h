// The storage of a sorted TStringList: its entries in key order, in blocks
// of at most a few hundred, with a running count of entries per block (a
// Fenwick tree), so that an insertion, a deletion, a search by key and a lookup
// by index each cost a logarithm of the list's size plus one block's width,
// instead of moving every later entry.
//
// Entries may also be handed in without a place (AppendLater); they take
// their places, as if inserted one by one at their upper bounds, when the
// index is next used: one sort and merge then replaces a search per entry.
//
// The entries belong to the index; a reference returned by At stays valid
// until that entry is erased, the index is cleared or an entry is appended
// later. Not thread-safe, not even for concurrent const calls: they may
// settle appended entries, and At remembers the last block it used.
#ifndef TARNWICK_PLATFORM_STRING_LIST_INDEX_H_
#define TARNWICK_PLATFORM_STRING_LIST_INDEX_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// A string's upper-cased key, and the string itself only when it differs
// (unit names are upper case already). Kept by value in its block, so that
// a search compares keys without following a pointer per step.
struct TSortedEntry {
  std::string key;
  std::unique_ptr<std::string> text;
  const std::string& Text() const { return text ? *text : key; }
  // Hands out the string itself.
  std::string TakeText() { return text ? std::move(*text) : std::move(key); }
};

TSortedEntry MakeSortedEntry(std::string_view text);

class TSortedIndex {
 public:
  // `ignore_duplicates`: an entry appended later whose key is already
  // present, or was appended before it, is dropped when it settles.
  explicit TSortedIndex(bool ignore_duplicates = false)
      : ignore_duplicates_(ignore_duplicates) {}
  TSortedIndex(TSortedIndex&&) = default;
  TSortedIndex& operator=(TSortedIndex&&) = default;

  int Size() const {
    Settle();
    return size_;
  }
  // `index` must lie in [0, Size()).
  const TSortedEntry& At(int index) const;

  // The first index whose key is not less than `key`, and the first whose
  // key is greater than it.
  int LowerBound(const std::string& key) const;
  int UpperBound(const std::string& key) const;

  // Inserts `entry` at `index` (in [0, Size()]), which must keep the key
  // order: UpperBound or LowerBound of its key.
  void InsertAt(int index, TSortedEntry entry);
  void AppendLater(TSortedEntry entry) { pending_.push_back(std::move(entry)); }
  // Removes the entry at `index` (in [0, Size())).
  void Erase(int index);
  void Clear();

  // Replaces the contents by `entries`, which must already be in key order.
  void Assign(std::vector<TSortedEntry> entries);
  // Empties the index, handing out its entries in order.
  std::vector<TSortedEntry> Release();

 private:
  using TBlock = std::vector<TSortedEntry>;

  void Settle() const {
    if (!pending_.empty()) const_cast<TSortedIndex*>(this)->SettlePending();
  }
  void SettlePending();
  int FindUpper(const std::string& key) const;
  void Insert(int index, TSortedEntry entry);

  // The sum of the sizes of blocks [0, block).
  int BlockStart(int block) const;
  // The block holding `index`, and that block's start, through the cursor.
  int Locate(int index, int* start) const;
  void AddToCount(int block, int delta);
  void RebuildCounts();

  std::vector<TBlock> blocks_;
  // Each block's last key, side by side, so that the search for a block
  // reads one array instead of following a pointer per step.
  std::vector<std::string> last_keys_;
  std::vector<int> counts_;  // Fenwick tree over the block sizes, 1-based
  int size_ = 0;
  bool ignore_duplicates_ = false;
  std::vector<TSortedEntry> pending_;  // appended later, in their order
  // The block At used last, and its start: reading the list in order then
  // costs no search.
  mutable int cursor_block_ = -1;
  mutable int cursor_start_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_STRING_LIST_INDEX_H_
