#include "parser/source_text.h"

#include "platform/byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick {

namespace {

constexpr uint64_t kSmall = kEveryByte * 0x20;

bool IsSmall(char c, char small) { return (c | 0x20) == small; }

// True when "uses" in any letter case starts at `i`.
bool UsesAt(std::string_view s, size_t i) {
  return i + 3 < s.size() && IsSmall(s[i], 'u') && IsSmall(s[i + 1], 's') &&
         IsSmall(s[i + 2], 'e') && IsSmall(s[i + 3], 's');
}

}  // namespace

bool MayOpenClause(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '{' || line[i] == '}' || UsesAt(line, i)) return true;
  }
  return false;
}

std::vector<TSourceLine> SplitSourceLines(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  const char* p = text.data();
  const size_t n = text.size();

  std::vector<TSourceLine> lines;
  lines.reserve(n / 32 + 1);  // a typical line's length
  size_t line_start = 0;
  bool may_open = false;
  // Looks at the byte at `k`, which a word test marked or a tail reached.
  auto visit = [&](size_t k) {
    const char c = p[k];
    if (c == '\r' || c == '\n') {
      if (k < line_start) return;  // the LF of a CR LF already taken
      lines.push_back({text.substr(line_start, k - line_start), may_open});
      may_open = false;
      line_start = k + 1;
      if (c == '\r' && k + 1 < n && p[k + 1] == '\n') line_start = k + 2;
    } else if (c == '{' || c == '}' || UsesAt(text, k)) {
      may_open = true;
    }
  };

  // A block test marks every position that holds a line end or a brace,
  // or starts U, S, E, S (or-ing 0x20 into a byte turns only the capital and
  // the small letter into the small one). The portable word test may mark
  // more positions, never fewer; visit looks at each marked byte itself.
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i small = _mm_set1_epi8(0x20);
  auto equal = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  auto load = [&](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
  };
  for (; i + 19 <= n; i += 16) {
    __m128i block = load(i);
    __m128i hits =
        _mm_or_si128(_mm_or_si128(equal(block, '\r'), equal(block, '\n')),
                     _mm_or_si128(equal(block, '{'), equal(block, '}')));
    __m128i uses = _mm_and_si128(
        _mm_and_si128(equal(_mm_or_si128(block, small), 'u'),
                      equal(_mm_or_si128(load(i + 1), small), 's')),
        _mm_and_si128(equal(_mm_or_si128(load(i + 2), small), 'e'),
                      equal(_mm_or_si128(load(i + 3), small), 's')));
    unsigned marks =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hits, uses)));
    while (marks) {
      visit(i + static_cast<size_t>(__builtin_ctz(marks)));
      marks &= marks - 1;
    }
  }
#endif
  for (; i + 11 <= n; i += 8) {
    uint64_t word = LoadWord(p + i);
    uint64_t marks = MatchByte(word, '\r') | MatchByte(word, '\n') |
                     MatchByte(word, '{') | MatchByte(word, '}') |
                     (MatchByte(word | kSmall, 'u') &
                      MatchByte(LoadWord(p + i + 1) | kSmall, 's') &
                      MatchByte(LoadWord(p + i + 2) | kSmall, 'e') &
                      MatchByte(LoadWord(p + i + 3) | kSmall, 's'));
    while (marks) {
      visit(i + FirstMarked(marks));
      marks &= marks - 1;
    }
  }
  for (; i < n; ++i) visit(i);
  if (line_start < n) {
    lines.push_back({text.substr(line_start), may_open});
  }
  return lines;
}

}  // namespace tarnwick
