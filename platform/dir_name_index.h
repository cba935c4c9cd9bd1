// Names of one folder looked up by text: open addressing over a flat
// array, as the node-based standard maps cost a cache miss per step and
// this is the probe's inner loop. Entries are numbers that the caller maps
// to their keys; the index holds no text of its own.
#ifndef TARNWICK_PLATFORM_DIR_NAME_INDEX_H_
#define TARNWICK_PLATFORM_DIR_NAME_INDEX_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick {

class TNameIndex {
 public:
  static uint32_t Hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) {
      hash = (hash ^ c) * 1099511628211ull;
    }
    return static_cast<uint32_t>(hash ^ (hash >> 32));
  }

  void Reset(size_t count) {
    size_t size = 8;
    while (size < count * 2) size *= 2;
    slots_.assign(size, TSlot{0, kEmpty});
    mask_ = static_cast<uint32_t>(size - 1);
  }

  // Adds `entry` under `key` unless the key is there already.
  template <typename KeyOf>
  void Add(std::string_view key, uint32_t entry, const KeyOf& key_of) {
    uint32_t hash = Hash(key);
    for (uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      TSlot& slot = slots_[i];
      if (slot.entry == kEmpty) {
        slot = TSlot{hash, entry};
        return;
      }
      if (slot.hash == hash && key_of(slot.entry) == key) return;
    }
  }

  // The entry stored under `key`, or -1.
  template <typename KeyOf>
  int64_t Find(std::string_view key, const KeyOf& key_of) const {
    if (slots_.empty()) return -1;
    uint32_t hash = Hash(key);
    for (uint32_t i = hash & mask_;; i = (i + 1) & mask_) {
      const TSlot& slot = slots_[i];
      if (slot.entry == kEmpty) return -1;
      if (slot.hash == hash && key_of(slot.entry) == key) return slot.entry;
    }
  }

  void Clear() {
    slots_.clear();
    mask_ = 0;
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  struct TSlot {
    uint32_t hash;
    uint32_t entry;
  };
  std::vector<TSlot> slots_;
  uint32_t mask_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_DIR_NAME_INDEX_H_
