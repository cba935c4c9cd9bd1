// Finding bytes eight at a time in a plain 64-bit word: the text scans of
// every source line are the walk's inner loop.
#ifndef TARNWICK_PLATFORM_BYTE_SCAN_H_
#define TARNWICK_PLATFORM_BYTE_SCAN_H_

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tarnwick {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of the first byte of `word` (in memory order) that equals
// `byte` is set; higher bits may be set spuriously, lower ones never are.
inline uint64_t MatchByte(uint64_t word, unsigned char byte) {
  uint64_t x = word ^ (kEveryByte * byte);
  return (x - kEveryByte) & ~x & (kEveryByte * 0x80);
}

// The index of the first byte that `mask` (from MatchByte) marks.
inline size_t FirstMarked(uint64_t mask) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  return static_cast<size_t>(__builtin_ctzll(mask)) / 8;
}

// The first position at or after `from` that holds `a` or `b`, or npos.
inline size_t FindEitherByte(std::string_view s, char a, char b,
                             size_t from = 0) {
  size_t i = from;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word = LoadWord(s.data() + i);
    uint64_t mask = MatchByte(word, static_cast<unsigned char>(a)) |
                    MatchByte(word, static_cast<unsigned char>(b));
    if (mask) return i + FirstMarked(mask);
  }
  for (; i < s.size(); ++i) {
    if (s[i] == a || s[i] == b) return i;
  }
  return std::string_view::npos;
}

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_BYTE_SCAN_H_
