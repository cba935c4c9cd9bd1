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

// True when U, S, E, S (any case) occur in this order in `line`, not
// necessarily next to each other: removing brace comments only deletes text,
// so a line with braces can hold the keyword afterwards only then.
bool HoldsUsesLetters(std::string_view line) {
  static constexpr char kLetters[] = "uses";
  size_t matched = 0;
  for (char c : line) {
    if (IsSmall(c, kLetters[matched]) && ++matched == 4) return true;
  }
  return false;
}

}  // namespace

bool MayOpenClause(std::string_view line) {
  bool brace = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (UsesAt(line, i)) return true;
    if (line[i] == '{' || line[i] == '}') brace = true;
  }
  return brace && HoldsUsesLetters(line);
}

std::vector<TSourceLine> SplitSourceLines(std::string_view text) {
  size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  const char* p = text.data();
  const size_t n = text.size();

  std::vector<TSourceLine> lines(n / 32 + 1);  // a typical line's length
  size_t count = 0;
  size_t line_start = 0;
  bool uses = false;
  bool brace = false;
  auto end_line = [&](size_t end) {
    std::string_view line = text.substr(line_start, end - line_start);
    if (count == lines.size()) lines.resize(2 * count);
    lines[count++] = {line, uses || (brace && HoldsUsesLetters(line))};
    uses = brace = false;
  };
  // Looks at the byte at `k`, which a word test marked or a tail reached.
  auto visit = [&](size_t k) {
    const char c = p[k];
    if (c == '\r' || c == '\n') {
      if (k < line_start) return;  // the LF of a CR LF already taken
      end_line(k);
      line_start = k + 1;
      if (c == '\r' && k + 1 < n && p[k + 1] == '\n') line_start = k + 2;
    } else if (c == '{' || c == '}') {
      brace = true;
    } else if (UsesAt(text, k)) {
      uses = true;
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
    __m128i uses_starts = _mm_and_si128(
        _mm_and_si128(equal(_mm_or_si128(block, small), 'u'),
                      equal(_mm_or_si128(load(i + 1), small), 's')),
        _mm_and_si128(equal(_mm_or_si128(load(i + 2), small), 'e'),
                      equal(_mm_or_si128(load(i + 3), small), 's')));
    unsigned marks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(hits, uses_starts)));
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
  if (line_start < n) end_line(n);
  lines.resize(count);
  return lines;
}

}  // namespace tarnwick
