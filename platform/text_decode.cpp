#include "platform/text_decode.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/cp1252.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// Widens the ASCII bytes at the start of `p` (whole blocks of them only)
// into `out`; returns how many it widened.
size_t WidenAscii(const unsigned char* p, size_t n, char16_t* out) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(block) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8),
                     _mm_unpackhi_epi8(block, zero));
  }
#else
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080u) break;
    for (int k = 0; k < 8; ++k) out[i + k] = static_cast<char16_t>(p[i + k]);
  }
#endif
  return i;
}

// `bytes` are valid UTF-8 (IsValidUtf8 said so), which leaves out overlong
// forms, surrogates and code points above U+10FFFF.
size_t DecodeValidUtf8(std::string_view bytes, char16_t* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  char16_t* const start = out;
  size_t i = 0;
  while (i < n) {
    // Source text is mostly ASCII: a block at a time while it lasts.
    const size_t ascii = WidenAscii(p + i, n - i, out);
    i += ascii;
    out += ascii;
    if (i == n) break;
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    char32_t c;
    size_t length;
    if (lead < 0xE0) {
      c = lead & 0x1F;
      length = 2;
    } else if (lead < 0xF0) {
      c = lead & 0x0F;
      length = 3;
    } else {
      c = lead & 0x07;
      length = 4;
    }
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (p[i + k] & 0x3F);
    i += length;
    if (c < 0x10000) {
      *out++ = static_cast<char16_t>(c);
    } else {
      c -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  }
  return static_cast<size_t>(out - start);
}

}  // namespace

size_t DecodeTextInto(std::string_view bytes, char16_t* out, bool* is_utf8) {
  const bool utf8 = IsValidUtf8(bytes);
  if (is_utf8) *is_utf8 = utf8;
  if (utf8) return DecodeValidUtf8(bytes, out);
  for (unsigned char byte : bytes) *out++ = Cp1252Char(byte);
  return bytes.size();
}

}  // namespace tarnwick
