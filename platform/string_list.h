// String lists as the window framework has them: an ordered list of 8-bit
// strings with a case-blind IndexOf, an optional sorted mode and a policy
// for duplicates.
//
// TStrings is the interface the walk fills, so that it can fill a plain
// TStringList or a list box's items alike. Indexes are 0-based; an index out
// of range raises EListError ("List index out of bounds (%d)").
#ifndef TARNWICK_PLATFORM_STRING_LIST_H_
#define TARNWICK_PLATFORM_STRING_LIST_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list_index.h"

namespace tarnwick {

class TStrings {
 public:
  virtual ~TStrings() = default;

  virtual int Count() const = 0;
  // The string at `index`; throws EListError when out of range.
  virtual const std::string& Get(int index) const = 0;
  // Adds `s` (at the end, or at its place when sorted) and returns its
  // index; -1 when a sorted list that ignores duplicates already holds it.
  virtual int Add(std::string_view s) = 0;
  // Adds `s` as Add does, for a caller that needs no index back; a sorted
  // list may then find the places of many such strings at once, when it is
  // next read or changed.
  virtual void Append(std::string_view s) { Add(s); }
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // Index of the first string equal to `s` ignoring letter case, or -1.
  virtual int IndexOf(std::string_view s) const = 0;

  // Replaces the contents by a copy of `source`'s strings, in its order.
  void Assign(const TStrings& source);
  std::vector<std::string> ToVector() const;
};

enum class TDuplicates { kAccept, kIgnore };

class TStringList : public TStrings {
 public:
  TStringList() = default;
  // A sorted list orders its strings by their upper-cased bytes; strings
  // that are equal that way keep the order they were added in.
  TStringList(bool sorted, TDuplicates duplicates);

  int Count() const override {
    return sorted_ ? entries_.Size() : static_cast<int>(items_.size());
  }
  const std::string& Get(int index) const override;
  int Add(std::string_view s) override;
  void Append(std::string_view s) override;
  void Delete(int index) override;
  void Clear() override;
  int IndexOf(std::string_view s) const override;

  bool Sorted() const { return sorted_; }
  // Switching sorting on orders the present strings (stably); switching it
  // off keeps their order.
  void SetSorted(bool sorted);
  const std::string& operator[](int index) const { return Get(index); }

  // Whole-file load and save in the text-list format; see text_list.h.
  void LoadFromFile(std::string_view file_name);
  void SaveToFile(std::string_view file_name) const;

 protected:
  // Called around every change, so that a subclass (a list box's items) can
  // tell its view; a reset is a Clear or a reordering. They do nothing here.
  virtual void BeforeInsert(int /*index*/) {}
  virtual void AfterInsert() {}
  virtual void BeforeDelete(int /*index*/) {}
  virtual void AfterDelete() {}
  virtual void BeforeReset() {}
  virtual void AfterReset() {}

 private:
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::kAccept;
  std::vector<std::string> items_;  // unsorted lists
  TSortedIndex entries_;            // sorted lists
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_STRING_LIST_H_
