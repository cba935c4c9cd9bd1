#include "platform/upcase.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace tarnwick {

namespace {

// Code points first, first + stride, ... up to last map to code point +
// delta.
struct TCaseRun {
  char32_t first;
  char32_t last;
  uint32_t stride;
  int32_t delta;
};

#include "platform/upcase_table.inc"

// Two-byte characters are common in Western source text, so they get a
// direct table instead of the binary search; built from the same runs at
// compile time so the two can never disagree.
constexpr char32_t kTwoByteEnd = 0x800;

constexpr std::array<uint16_t, kTwoByteEnd> MakeTwoByteUpper() {
  std::array<uint16_t, kTwoByteEnd> table{};
  for (char32_t c = 0; c < kTwoByteEnd; ++c) {
    table[c] = static_cast<uint16_t>(c);
  }
  for (const TCaseRun& run : kCaseRuns) {
    for (char32_t c = run.first; c <= run.last && c < kTwoByteEnd;
         c += run.stride) {
      table[c] = static_cast<uint16_t>(c + run.delta);
    }
  }
  return table;
}

constexpr std::array<uint16_t, kTwoByteEnd> kTwoByteUpper = MakeTwoByteUpper();

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kOnes = 0x0101010101010101ull;

inline unsigned char AsciiUpper(unsigned char c) {
  return static_cast<unsigned>(c - 'a') < 26u
             ? static_cast<unsigned char>(c - 0x20)
             : c;
}

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Upper-cases ASCII bytes from the start of `p` up to the first byte that is
// not ASCII and returns its index (`n` when there is none). Eight bytes at a
// time: no byte may carry into the next, since all are below 0x80.
size_t UpperAsciiPrefix(char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & kHighBits) break;
    uint64_t at_least_a = word + kOnes * (0x80 - 'a');
    uint64_t above_z = word + kOnes * (0x80 - 'z' - 1);
    uint64_t lower = (at_least_a ^ above_z) & kHighBits;
    if (lower == 0) continue;
    word ^= lower >> 2;  // 0x80 >> 2 is the case bit 0x20
    std::memcpy(p + i, &word, 8);
  }
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c >= 0x80) return i;
    p[i] = static_cast<char>(AsciiUpper(c));
  }
  return n;
}

size_t SkipAscii(const unsigned char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & kHighBits) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

char32_t UpperOfWideCodePoint(char32_t c) {
  // The last run starting at or before `c`.
  const TCaseRun* end = std::end(kCaseRuns);
  const TCaseRun* after = std::upper_bound(
      std::begin(kCaseRuns), end, c,
      [](char32_t value, const TCaseRun& run) { return value < run.first; });
  if (after == std::begin(kCaseRuns)) return c;
  const TCaseRun& run = after[-1];
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char32_t>(static_cast<int32_t>(c) + run.delta);
}

inline char32_t Bits(unsigned char byte, unsigned mask) {
  return static_cast<char32_t>(byte & mask);
}

// Upper-cases text already known to be valid UTF-8.
void UpperUtf8(unsigned char* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    unsigned char lead = p[i];
    if (lead < 0x80) {
      p[i++] = AsciiUpper(lead);
    } else if (lead < 0xE0) {
      char32_t c = (Bits(lead, 0x1F) << 6) | Bits(p[i + 1], 0x3F);
      char32_t upper = kTwoByteUpper[c];
      if (upper != c) {
        p[i] = static_cast<unsigned char>(0xC0 | (upper >> 6));
        p[i + 1] = static_cast<unsigned char>(0x80 | (upper & 0x3F));
      }
      i += 2;
    } else if (lead < 0xF0) {
      char32_t c = (Bits(lead, 0x0F) << 12) | (Bits(p[i + 1], 0x3F) << 6) |
                   Bits(p[i + 2], 0x3F);
      char32_t upper = UpperOfWideCodePoint(c);
      if (upper != c) {
        p[i] = static_cast<unsigned char>(0xE0 | (upper >> 12));
        p[i + 1] = static_cast<unsigned char>(0x80 | ((upper >> 6) & 0x3F));
        p[i + 2] = static_cast<unsigned char>(0x80 | (upper & 0x3F));
      }
      i += 3;
    } else {
      char32_t c = (Bits(lead, 0x07) << 18) | (Bits(p[i + 1], 0x3F) << 12) |
                   (Bits(p[i + 2], 0x3F) << 6) | Bits(p[i + 3], 0x3F);
      char32_t upper = UpperOfWideCodePoint(c);
      if (upper != c) {
        p[i] = static_cast<unsigned char>(0xF0 | (upper >> 18));
        p[i + 1] = static_cast<unsigned char>(0x80 | ((upper >> 12) & 0x3F));
        p[i + 2] = static_cast<unsigned char>(0x80 | ((upper >> 6) & 0x3F));
        p[i + 3] = static_cast<unsigned char>(0x80 | (upper & 0x3F));
      }
      i += 4;
    }
  }
}

void UpperCp1252(unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) p[i] = kCp1252Upper[p[i]];
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

void UpperCaseCp1252InPlace(std::string& text) {
  UpperCp1252(reinterpret_cast<unsigned char*>(text.data()), text.size());
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  size_t i = 0;
  while (true) {
    i += SkipAscii(p + i, n - i);
    if (i == n) return true;
    unsigned char lead = p[i];
    // The second byte's range narrows for E0, ED, F0 and F4 to rule out
    // overlong forms, surrogates and code points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    size_t length;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;  // a continuation byte, C0, C1 or F5..FF
    }
    if (n - i < length) return false;
    if (p[i + 1] < low || p[i + 1] > high) return false;
    for (size_t k = 2; k < length; ++k) {
      if (!IsContinuation(p[i + k])) return false;
    }
    i += length;
  }
}

void UpperCaseInPlace(char* data, size_t n) {
  size_t i = UpperAsciiPrefix(data, n);
  if (i == n) return;
  // Both readings upper-case ASCII alike, and the ASCII prefix cannot change
  // the verdict on validity, so only the rest needs looking at.
  auto* rest = reinterpret_cast<unsigned char*>(data + i);
  size_t rest_size = n - i;
  if (IsValidUtf8(std::string_view(data + i, rest_size))) {
    UpperUtf8(rest, rest_size);
  } else {
    UpperCp1252(rest, rest_size);
  }
}

size_t AsciiPrefixLength(std::string_view text) {
  return SkipAscii(reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
}

int CompareText(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  size_t i = 0;
  // Texts compared in sorted lists often share long prefixes (folders of
  // one project); identical ASCII words can be skipped whole.
  for (; i + 8 <= common; i += 8) {
    uint64_t word_a, word_b;
    std::memcpy(&word_a, a.data() + i, 8);
    std::memcpy(&word_b, b.data() + i, 8);
    if (word_a != word_b || (word_a & kHighBits)) break;
  }
  for (; i < common; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) {
      // An ASCII byte upper-cases the same way in either reading, so the
      // equal prefix stands and only the tails need the full treatment.
      std::string upper_a(a.substr(i));
      std::string upper_b(b.substr(i));
      UpperCaseInPlace(upper_a);
      UpperCaseInPlace(upper_b);
      return Sign(upper_a.compare(upper_b));
    }
    x = AsciiUpper(x);
    y = AsciiUpper(y);
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

}  // namespace tarnwick
