#include "symbols/names.h"

#include <cstring>

namespace tarnwick {

namespace {

inline unsigned char Fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

constexpr const char* kWordTexts[] = {
#define X(w) #w,
#include "symbols/words.inc"
#undef X
};

}  // namespace

TNameTable::TNameTable() {
  starts_.push_back(0);  // kNoName: the empty spelling
  starts_.push_back(0);
  slots_.assign(1024, TSlot{});
  for (const char* text : kWordTexts) Intern(text);
}

uint32_t TNameTable::Hash(std::string_view text) {
  // Eight bytes at a time, each letter's case bit set: a byte of a name
  // is a letter, digit, "_" or 8-bit, so only 8-bit bytes can meet by
  // this folding, and Equal tells those apart.
  constexpr uint64_t kFold = 0x2020202020202020ULL;
  uint64_t h = text.size() * 0x9E3779B97F4A7C15ULL;
  const char* p = text.data();
  size_t n = text.size();
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ (w | kFold)) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    const uint64_t fold = kFold >> (8 * (8 - n));
    h = (h ^ (w | fold)) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  return static_cast<uint32_t>(h ^ (h >> 29));
}

bool TNameTable::Equal(TName name, std::string_view text) const {
  if (Length(name) != text.size()) return false;
  const char* stored = chars_.data() + starts_[name];
  const char* p = text.data();
  size_t n = text.size();
  // Eight bytes at a time: the text's ASCII lower-case letters made upper
  // case by subtracting 0x20 where a byte lies in 'a'..'z'.
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  while (n >= 8) {
    uint64_t w, s;
    std::memcpy(&w, p, 8);
    std::memcpy(&s, stored, 8);
    const uint64_t low7 = w & ~kHigh;
    const uint64_t above_z = low7 + (0x7F - 'z') * kOnes;
    const uint64_t from_a = low7 + (0x80 - 'a') * kOnes;
    const uint64_t lower = ~w & (from_a ^ above_z) & kHigh;
    if (w - (lower >> 2) != s) return false;
    p += 8;
    stored += 8;
    n -= 8;
  }
  for (size_t i = 0; i < n; ++i) {
    if (static_cast<unsigned char>(stored[i]) !=
        Fold(static_cast<unsigned char>(p[i])))
      return false;
  }
  return true;
}

void TNameTable::Grow() {
  std::vector<TSlot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, TSlot{});
  const size_t mask = slots_.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.name == kNoName) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].name != kNoName) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

TName TNameTable::Find(std::string_view text) const {
  if (text.empty()) return kNoName;
  const uint32_t hash = Hash(text);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.name == kNoName) return kNoName;
    if (slot.hash == hash && Equal(slot.name, text)) return slot.name;
  }
}

TName TNameTable::Intern(std::string_view text) {
  if (text.empty()) return kNoName;
  const uint32_t hash = Hash(text);
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (;; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.name == kNoName) break;
    if (slot.hash == hash && Equal(slot.name, text)) return slot.name;
  }
  const TName name = static_cast<TName>(starts_.size() - 1);
  for (unsigned char c : text) chars_.push_back(static_cast<char>(Fold(c)));
  starts_.push_back(static_cast<uint32_t>(chars_.size()));
  slots_[i] = TSlot{hash, name};
  // Kept at most half full, so probes stay short.
  if (size() * 2 > slots_.size()) Grow();
  return name;
}

}  // namespace tarnwick
