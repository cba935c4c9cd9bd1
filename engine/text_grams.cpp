#include "engine/text_grams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/upcase.h"

namespace tarnwick {

namespace {

constexpr size_t kMaxBytes = 4096;
constexpr size_t kMinBytes = 64;

// Bytes as the case-blind search compares ASCII: letters upper-cased.
constexpr auto kUpper = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return table;
}();

// Indexes take the low bits, so that halving a set is OR-ing its halves.
uint64_t HashOf(uint32_t run) {
  return (uint64_t{run} * 0x9E3779B97F4A7C15ull) >> 32;
}

// The first byte beyond ASCII at or after `from`, or the text's size.
size_t NextHighByte(std::string_view text, size_t from) {
  return from + AsciiPrefixLength(text.substr(from));
}

// Bit `hash` of a set of `bits` bits (a power of two).
void SetBit(std::string& set, uint64_t hash) {
  const size_t bit = hash & (set.size() * 8 - 1);
  set[bit >> 3] = static_cast<char>(set[bit >> 3] | (1 << (bit & 7)));
}

bool HasBit(std::string_view set, uint64_t hash) {
  const size_t bit = hash & (set.size() * 8 - 1);
  return (static_cast<unsigned char>(set[bit >> 3]) >> (bit & 7)) & 1;
}

// Adds the runs of `text` whose bytes are all upper-cased already.
void AddRuns(std::string_view text, std::string& set) {
  uint32_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    run = ((run << 8) | static_cast<unsigned char>(text[i])) & 0xFFFFFF;
    if (i >= 2) SetBit(set, HashOf(run));
  }
}

size_t BitsSet(std::string_view set) {
  size_t n = 0;
  for (size_t i = 0; i + 8 <= set.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, set.data() + i, 8);
    n += std::popcount(word);
  }
  return n;
}

}  // namespace

std::string TextGramsOf(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  // A byte per bit while counting, which the hot loop sets with one store;
  // at least twice as many as the text has runs, so at most half are set.
  const size_t entries = std::clamp<size_t>(std::bit_ceil(n * 2 + 1),
                                            kMinBytes * 8, kMaxBytes * 8);
  std::string seen(entries, '\0');
  const size_t mask = entries - 1;
  // ASCII letters upper-cased byte by byte. The first two runs are short
  // ones, which no find of three asks for. Through a plain pointer: a
  // store through the string's own operator[] may alias anything, and the
  // loop would load its state again for every byte.
  unsigned char* const hit = reinterpret_cast<unsigned char*>(seen.data());
  uint32_t run = 0;
  size_t pos = 0;
  // Four runs at a time, each from its own three bytes: no run waits for
  // the one before it.
  if (n >= 3) {
    for (; pos < 2; ++pos) {
      run = (run << 8) | kUpper[p[pos]];
      hit[HashOf(run & 0xFFFFFF) & mask] = 1;
    }
    for (; pos + 4 <= n; pos += 4) {
      const uint32_t a = kUpper[p[pos - 2]], b = kUpper[p[pos - 1]];
      const uint32_t c = kUpper[p[pos]], d = kUpper[p[pos + 1]];
      const uint32_t e = kUpper[p[pos + 2]], f = kUpper[p[pos + 3]];
      hit[HashOf(a << 16 | b << 8 | c) & mask] = 1;
      hit[HashOf(b << 16 | c << 8 | d) & mask] = 1;
      hit[HashOf(c << 16 | d << 8 | e) & mask] = 1;
      hit[HashOf(d << 16 | e << 8 | f) & mask] = 1;
    }
    run = kUpper[p[pos - 2]] << 8 | kUpper[p[pos - 1]];
  }
  for (; pos < n; ++pos) {
    run = (run << 8) | kUpper[p[pos]];
    hit[HashOf(run & 0xFFFFFF) & mask] = 1;
  }
  std::string set(entries / 8, '\0');
  for (size_t i = 0; i < set.size(); ++i) {
    uint64_t eight;
    std::memcpy(&eight, seen.data() + 8 * i, 8);
    // Byte k's low bit to bit k of the top byte.
    set[i] = static_cast<char>((eight * 0x0102040810204080ull) >> 56);
  }
  // Each line with more than ASCII again as the search upper-cases it, in
  // its own encoding (the runs the bytewise pass added for it are extra).
  for (size_t at = NextHighByte(text, 0); at < n;) {
    size_t start = at, end = at;
    while (start > 0 && p[start - 1] != '\n' && p[start - 1] != '\r') --start;
    while (end < n && p[end] != '\n' && p[end] != '\r') ++end;
    AddRuns(UpperCase(text.substr(start, end - start)), set);
    at = NextHighByte(text, end);
  }
  // Halved while the half would still be at most half full.
  while (set.size() > kMinBytes) {
    const size_t half = set.size() / 2;
    std::string folded(set, 0, half);
    for (size_t i = 0; i < half; ++i)
      folded[i] = static_cast<char>(folded[i] | set[half + i]);
    if (BitsSet(folded) * 2 > half * 8) break;
    set.swap(folded);
  }
  return set;
}

bool ValidTextGrams(std::string_view grams) {
  return grams.size() >= kMinBytes && grams.size() <= kMaxBytes &&
         std::has_single_bit(grams.size());
}

TGramProbe::TGramProbe(std::string_view find) {
  // Runs of ASCII only: a byte beyond it may be written otherwise in a
  // line of another encoding, or upper-case to something else.
  uint32_t run = 0;
  size_t length = 0;
  for (char ch : find) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || c == '\n' || c == '\r') {
      length = 0;
      continue;
    }
    run = ((run << 8) | kUpper[c]) & 0xFFFFFF;
    if (++length >= 3) hashes_.push_back(HashOf(run));
  }
}

bool TGramProbe::MayHold(std::string_view grams) const {
  if (!ValidTextGrams(grams)) return true;
  for (uint64_t hash : hashes_) {
    if (!HasBit(grams, hash)) return false;
  }
  return true;
}

}  // namespace tarnwick
