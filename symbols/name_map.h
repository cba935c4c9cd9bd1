// A flat hash map from names to small values, for the caches the resolver
// keeps per unit: open addressing over one vector, no node per entry.
// Owned by its holder; values are copied in and out.
#ifndef TARNWICK_SYMBOLS_NAME_MAP_H_
#define TARNWICK_SYMBOLS_NAME_MAP_H_

#include <cstdint>
#include <vector>

#include "symbols/names.h"

namespace tarnwick {

template <typename V>
class TNameMap {
 public:
  // The value of `name`, or nullptr when there is none.
  const V* Find(TName name) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Slot(name) & mask;; i = (i + 1) & mask) {
      if (slots_[i].name == name) return &slots_[i].value;
      if (slots_[i].name == kNoName) return nullptr;
    }
  }
  void Put(TName name, const V& value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    size_t i = Slot(name) & mask;
    while (slots_[i].name != kNoName && slots_[i].name != name)
      i = (i + 1) & mask;
    if (slots_[i].name == kNoName) ++count_;
    slots_[i] = TSlot{name, value};
  }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct TSlot {
    TName name = kNoName;
    V value{};
  };
  static size_t Slot(TName name) {
    return static_cast<size_t>(name) * 0x9E3779B1u >> 7;
  }
  void Grow() {
    std::vector<TSlot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, TSlot{});
    count_ = 0;
    for (const TSlot& s : old) {
      if (s.name != kNoName) Put(s.name, s.value);
    }
  }
  std::vector<TSlot> slots_;
  size_t count_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_NAME_MAP_H_
