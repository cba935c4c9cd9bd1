#include "symbols/names.h"

#include <atomic>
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
  static std::atomic<uint64_t> tables{0};
  id_ = ++tables;
  starts_.push_back(0);  // kNoName: the empty spelling
  starts_.push_back(0);
  slots_.assign(1024, TSlot{});
  for (const char* text : kWordTexts) Intern(text);
}

namespace {

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

uint64_t Load4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// A text of 1 to 7 bytes as one word, from loads that may overlap but
// together cover every byte: with the length, the word tells the text.
uint64_t ShortWord(const char* p, size_t n) {
  if (n >= 4) return Load4(p) | Load4(p + n - 4) << 32;
  return static_cast<unsigned char>(p[0]) |
         static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
         static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
}

// The word with its ASCII lower-case letters made upper case, as Fold does
// byte by byte: 0x20 subtracted where a byte lies in 'a'..'z'.
uint64_t FoldWord(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const uint64_t low7 = w & ~kHigh;
  const uint64_t above_z = low7 + (0x7F - 'z') * kOnes;
  const uint64_t from_a = low7 + (0x80 - 'a') * kOnes;
  const uint64_t lower = ~w & (from_a ^ above_z) & kHigh;
  return w - (lower >> 2);
}

uint64_t Mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
  return h ^ (h >> 32);
}

// A name of up to 16 bytes as two upper-case words that cover every byte:
// the first and the last eight (overlapping), or one word and a zero.
struct TShortKey {
  uint64_t first;
  uint64_t last;
};

// Inline: the name table's hottest path, and a key returned through memory
// stalls the loads that follow.
[[gnu::always_inline]] inline TShortKey ShortKey(const char* p, size_t n) {
  if (n < 8) return {FoldWord(ShortWord(p, n)), 0};
  return {FoldWord(Load8(p)), FoldWord(Load8(p + n - 8))};
}

// A hash with the length in its low five bits: 1 to 16, or 17 for any
// longer name. The table's position comes from the bits above them.
uint32_t Tagged(uint32_t hash, size_t n) {
  return (hash & ~uint32_t{31}) | static_cast<uint32_t>(n <= 16 ? n : 17);
}

uint32_t ShortHash(const TShortKey& key, size_t n) {
  const uint64_t h = Mix(Mix(n * 0x9E3779B97F4A7C15ULL, key.first), key.last);
  return static_cast<uint32_t>(h ^ (h >> 29));
}

// The stored (upper-case) spelling of length `n` against a key.
bool SameShort(const char* stored, size_t n, const TShortKey& key) {
  if (n < 8) return ShortWord(stored, n) == key.first;
  return Load8(stored) == key.first && Load8(stored + n - 8) == key.last;
}

}  // namespace

uint32_t TNameTable::Hash(std::string_view text) {
  // Of the upper-case spelling, a word at a time; a longer text's last
  // word overlaps the one before rather than being read byte by byte.
  const char* p = text.data();
  const size_t n = text.size();
  if (n <= 16) return Tagged(ShortHash(ShortKey(p, n), n), n);
  uint64_t h = n * 0x9E3779B97F4A7C15ULL;
  for (size_t i = 0; i + 8 < n; i += 8) h = Mix(h, FoldWord(Load8(p + i)));
  h = Mix(h, FoldWord(Load8(p + n - 8)));
  return Tagged(static_cast<uint32_t>(h ^ (h >> 29)), n);
}

bool TNameTable::Equal(TName name, std::string_view text) const {
  const size_t n = text.size();
  if (Length(name) != n) return false;
  // The stored spelling is upper case already; the same loads of both.
  const char* stored = chars_.data() + starts_[name];
  const char* p = text.data();
  if (n <= 16) return SameShort(stored, n, ShortKey(p, n));
  for (size_t i = 0; i + 8 < n; i += 8) {
    if (Load8(stored + i) != FoldWord(Load8(p + i))) return false;
  }
  return Load8(stored + n - 8) == FoldWord(Load8(p + n - 8));
}

void TNameTable::Grow() {
  std::vector<TSlot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, TSlot{});
  const size_t mask = slots_.size() - 1;
  for (const TSlot& slot : old) {
    if (slot.name == kNoName) continue;
    size_t i = Home(slot.hash);
    while (slots_[i].name != kNoName) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

// Inline in Intern, where `want` stays in registers.
[[gnu::always_inline]] inline size_t TNameTable::Locate(std::string_view text,
                                                        TSlot* want) const {
  const size_t n = text.size();
  const size_t mask = slots_.size() - 1;
  size_t i;
  if (n <= 16) {
    // Most names: their key made once, for the hash and every probe.
    const TShortKey key = ShortKey(text.data(), n);
    want->hash = Tagged(ShortHash(key, n), n);
    want->first = key.first;
    want->last = key.last;
    for (i = Home(want->hash);; i = (i + 1) & mask) {
      const TSlot& slot = slots_[i];
      if (slot.name == kNoName ||
          (slot.hash == want->hash && slot.first == key.first &&
           slot.last == key.last))
        return i;
    }
  }
  want->hash = Hash(text);
  for (i = Home(want->hash);; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.name == kNoName ||
        (slot.hash == want->hash && Equal(slot.name, text)))
      return i;
  }
}

TName TNameTable::Find(std::string_view text) const {
  if (text.empty()) return kNoName;
  TSlot want;
  return slots_[Locate(text, &want)].name;
}

TName TNameTable::Intern(std::string_view text) {
  if (text.empty()) return kNoName;
  TSlot want;
  const size_t i = Locate(text, &want);
  if (slots_[i].name != kNoName) return slots_[i].name;
  want.name = static_cast<TName>(starts_.size() - 1);
  // Appended whole, then folded in place: far cheaper than byte by byte.
  const size_t start = chars_.size();
  chars_.append(text);
  for (size_t j = start; j < chars_.size(); ++j)
    chars_[j] = static_cast<char>(Fold(static_cast<unsigned char>(chars_[j])));
  starts_.push_back(static_cast<uint32_t>(chars_.size()));
  slots_[i] = want;
  // Kept at most three quarters full: probes stay short, for a probe's
  // next slots mostly share its cache line, and the table, which no
  // cache holds whole, stays small.
  if (size() * 4 > slots_.size() * 3) Grow();
  return want.name;
}

}  // namespace tarnwick
