#include "parser/search_text.h"

#include <string.h>

#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "platform/byte_scan.h"
#include "platform/cp1252.h"
#include "platform/cpu_features.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TARNWICK_AVX2_SCAN 1
#endif

namespace tarnwick {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The bytes that upper-case to one ASCII byte, in either reading of a line
// (UTF-8 leaves every byte of a longer character at 0x80 or above, so only
// Windows-1252 can add to the byte and its lower case). More than two means
// the case-blind scan cannot look for them side by side.
struct TPreimage {
  int count = 0;
  unsigned char bytes[2] = {0, 0};
};

// A value, not a heap block: the add-in's library may be unloaded and
// loaded again, and a block made here would be lost with each unload.
const TPreimage* AsciiPreimages() {
  static const std::array<TPreimage, 128> table = [] {
    std::array<TPreimage, 128> t{};
    for (int b = 1; b < 256; ++b) {
      std::string one(1, static_cast<char>(b));
      UpperCaseInPlace(one);
      auto upper = static_cast<unsigned char>(one[0]);
      if (upper >= 0x80) continue;
      TPreimage& p = t[upper];
      if (p.count < 2) p.bytes[p.count] = static_cast<unsigned char>(b);
      ++p.count;
    }
    return t;
  }();
  return table.data();
}

// How common a byte is in Pascal source, from 0 (rare, or not ASCII) up:
// the order of the bytes in the Free Pascal compiler's sources.
int Commonness(unsigned char c) {
  static const std::string_view kByFrequency =
      " etnrisaodlcpf_;*mughb)(.:y,=vwTS'}{xEC01OARLk2IFjNzPD6M3$[4]-8GUB5^97"
      "W>+<H/qVYK\"X@#J?!ZQ%\\&|~`\r\n\t";
  size_t at = kByFrequency.find(static_cast<char>(c));
  return at == std::string_view::npos
             ? 0
             : static_cast<int>(kByFrequency.size() - at);
}

// One byte position of the find text and the (one or two) bytes of the
// text that may stand there.
struct TProbe {
  size_t offset = 0;
  unsigned char bytes[2] = {0, 0};
  int commonness = 0;
};

// The two probes of `probes` whose bytes are rarest, so that the scan stops
// at as few places as it can.
std::pair<TProbe, TProbe> RarestTwo(const std::vector<TProbe>& probes) {
  TProbe best = probes[0], second = probes[0];
  bool have_second = false;
  for (size_t k = 1; k < probes.size(); ++k) {
    const TProbe& p = probes[k];
    if (p.commonness < best.commonness) {
      second = best;
      best = p;
      have_second = true;
    } else if (!have_second || p.commonness < second.commonness) {
      second = p;
      have_second = true;
    }
  }
  return {best, second};
}

// The first start at or after `from` where both probes see one of their
// bytes, or npos: every place where an occurrence of `size` bytes may
// begin. Sixteen starts are tested at a time, so a text that occurs
// nowhere is passed over at nearly the speed of reading it.
#if defined(TARNWICK_AVX2_SCAN)
// Thirty-two starts at a time, on processors that have AVX2 (the build
// targets any x86-64, so this is chosen when the program runs). Returns
// the first candidate below `starts`, or the start it stopped at (fewer
// than 32 left) with `*found` false.
__attribute__((target("avx2"))) size_t FindCandidateWide(
    const char* p, size_t starts, const TProbe& x, const TProbe& y, size_t i,
    bool* found) {
  const __m256i x0 = _mm256_set1_epi8(static_cast<char>(x.bytes[0]));
  const __m256i x1 = _mm256_set1_epi8(static_cast<char>(x.bytes[1]));
  const __m256i y0 = _mm256_set1_epi8(static_cast<char>(y.bytes[0]));
  const __m256i y1 = _mm256_set1_epi8(static_cast<char>(y.bytes[1]));
  for (; i + 32 <= starts; i += 32) {
    __m256i a =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + x.offset));
    __m256i b =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + y.offset));
    __m256i at_x =
        _mm256_or_si256(_mm256_cmpeq_epi8(a, x0), _mm256_cmpeq_epi8(a, x1));
    __m256i at_y =
        _mm256_or_si256(_mm256_cmpeq_epi8(b, y0), _mm256_cmpeq_epi8(b, y1));
    unsigned mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(at_x, at_y)));
    if (mask != 0) {
      *found = true;
      return i + static_cast<size_t>(__builtin_ctz(mask));
    }
  }
  *found = false;
  return i;
}

bool HaveAvx2() { return CpuHasAvx2(); }
#endif

size_t FindCandidate(std::string_view text, size_t size, const TProbe& x,
                     const TProbe& y, size_t from) {
  if (from > text.size() || text.size() - from < size) {
    return std::string::npos;
  }
  const size_t starts = text.size() - size + 1;
  const char* p = text.data();
  size_t i = from;
#if defined(TARNWICK_AVX2_SCAN)
  if (starts - i >= 64 && HaveAvx2()) {
    bool found = false;
    i = FindCandidateWide(p, starts, x, y, i, &found);
    if (found) return i;
  }
#endif
#if defined(__SSE2__)
  const __m128i x0 = _mm_set1_epi8(static_cast<char>(x.bytes[0]));
  const __m128i x1 = _mm_set1_epi8(static_cast<char>(x.bytes[1]));
  const __m128i y0 = _mm_set1_epi8(static_cast<char>(y.bytes[0]));
  const __m128i y1 = _mm_set1_epi8(static_cast<char>(y.bytes[1]));
  for (; i + 16 <= starts; i += 16) {
    __m128i a =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + x.offset));
    __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + y.offset));
    __m128i at_x = _mm_or_si128(_mm_cmpeq_epi8(a, x0), _mm_cmpeq_epi8(a, x1));
    __m128i at_y = _mm_or_si128(_mm_cmpeq_epi8(b, y0), _mm_cmpeq_epi8(b, y1));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(at_x, at_y)));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < starts; ++i) {
    auto a = static_cast<unsigned char>(p[i + x.offset]);
    auto b = static_cast<unsigned char>(p[i + y.offset]);
    if ((a == x.bytes[0] || a == x.bytes[1]) &&
        (b == y.bytes[0] || b == y.bytes[1])) {
      return i;
    }
  }
  return std::string::npos;
}

// The first occurrence of `needle` (not empty) in `hay` at or after `from`,
// or npos.
size_t FindBytes(std::string_view hay, std::string_view needle, size_t from) {
  std::vector<TProbe> probes(needle.size());
  for (size_t k = 0; k < needle.size(); ++k) {
    auto c = static_cast<unsigned char>(needle[k]);
    probes[k] = {k, {c, c}, Commonness(c)};
  }
  auto [x, y] = RarestTwo(probes);
  for (size_t at = from;; ++at) {
    at = FindCandidate(hay, needle.size(), x, y, at);
    if (at == std::string::npos ||
        memcmp(hay.data() + at, needle.data(), needle.size()) == 0) {
      return at;
    }
  }
}

}  // namespace

TFindText PrepareFindText(std::string_view find_text, bool match_case) {
  TFindText prepared;
  prepared.text = find_text;
  bool ascii = true;
  for (char c : find_text)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  prepared.by_line_encoding = !ascii && IsValidUtf8(find_text);
  if (prepared.by_line_encoding) {
    prepared.has_cp1252 = Utf8ToCp1252(find_text, &prepared.cp1252);
    if (prepared.has_cp1252 && !match_case) {
      UpperCaseCp1252InPlace(prepared.cp1252);
    }
  }
  if (!match_case) UpperCaseInPlace(prepared.text);
  return prepared;
}

TCandidateScan::TCandidateScan(std::string_view find_text, bool match_case) {
  size_ = find_text.size();
  if (find_text.empty()) return;
  const TPreimage* preimages = AsciiPreimages();
  std::vector<TProbe> probes;
  for (size_t k = 0; k < find_text.size(); ++k) {
    auto c = static_cast<unsigned char>(find_text[k]);
    if (c >= 0x80) return;
    if (match_case) {
      probes.push_back({k, {c, c}, Commonness(c) * 2});
      continue;
    }
    if (preimages[c].count > 2) continue;
    // Nothing upper-cases to it: no line can hold the text.
    if (preimages[c].count == 0) never_ = true;
    const TPreimage& p = preimages[c];
    probes.push_back({k,
                      {p.bytes[0], p.bytes[p.count - 1]},
                      Commonness(p.bytes[0]) + Commonness(p.bytes[1])});
  }
  if (probes.empty()) return;
  auto [x, y] = RarestTwo(probes);
  x_ = {x.offset, {x.bytes[0], x.bytes[1]}};
  y_ = {y.offset, {y.bytes[0], y.bytes[1]}};
  usable_ = true;
}

size_t TCandidateScan::Next(std::string_view text, size_t from) const {
  if (never_) return std::string::npos;
  const TProbe x{x_.offset, {x_.bytes[0], x_.bytes[1]}, 0};
  const TProbe y{y_.offset, {y_.bytes[0], y_.bytes[1]}, 0};
  return FindCandidate(text, size_, x, y, from);
}

size_t CountLineBreaks(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t count = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // A CR ends a line unless the next byte is LF: compare each CR with the
  // LF mask shifted by one, carrying the first LF of the next block.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 17 <= n; i += 16) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    unsigned lf_mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, lf));
    unsigned cr_mask = _mm_movemask_epi8(_mm_cmpeq_epi8(block, cr));
    if ((lf_mask | cr_mask) == 0) continue;
    unsigned next_lf = (lf_mask >> 1) | (p[i + 16] == '\n' ? 0x8000u : 0u);
    count += std::popcount(lf_mask) + std::popcount(cr_mask & ~next_lf);
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))) {
      ++count;
    }
  }
  return count;
}

TSearchText::TSearchText(std::string text) : text_(std::move(text)) {
  size_t nul = text_.find('\0');
  if (nul != std::string::npos) text_.resize(nul);
}

std::string TSearchText::TakeBuffer() {
  std::string buffer = std::move(text_);
  *this = TSearchText(std::string());
  return buffer;
}

int64_t TSearchText::LineCount() {
  if (line_count_ < 0) {
    line_count_ = static_cast<int64_t>(CountLineBreaks(text_));
    if (!text_.empty() && !IsBreak(text_.back())) ++line_count_;
  }
  return line_count_;
}

size_t TSearchText::LineStart(int64_t line) {
  if (line < mark_line_) {
    mark_line_ = 0;
    mark_offset_ = 0;
  }
  size_t i = mark_offset_;
  int64_t at = mark_line_;
  while (at < line && i < text_.size()) {
    i = FindEitherByte(text_, '\r', '\n', i);
    if (i == std::string::npos) i = text_.size();
    if (i < text_.size() && text_[i] == '\r') ++i;
    if (i < text_.size() && text_[i] == '\n') ++i;
    ++at;
  }
  if (at < line) return text_.size();  // the line lies past the last one
  mark_line_ = at;
  mark_offset_ = i;
  return i;
}

const std::string& TSearchText::Upper() {
  if (!upper_ready_) {
    upper_ = text_;
    // Each line is upper-cased by its own reading (UTF-8 or Windows-1252).
    // A text that is valid UTF-8 as a whole has only valid lines, as line
    // breaks never fall inside a character, so it takes one call.
    if (IsValidUtf8(upper_)) {
      UpperCaseInPlace(upper_);
    } else {
      ForEachTextLine(text_, [&](std::string_view line) {
        UpperCaseInPlace(upper_.data() + (line.data() - text_.data()),
                         line.size());
      });
    }
    upper_ready_ = true;
  }
  return upper_;
}

size_t TSearchText::FindIgnoringCase(std::string_view find_text, size_t start) {
  // Probes go only where the find text holds an ASCII byte that few bytes
  // upper-case to.
  const TPreimage* preimages = AsciiPreimages();
  std::vector<TProbe> probes;
  for (size_t k = 0; k < find_text.size(); ++k) {
    auto c = static_cast<unsigned char>(find_text[k]);
    if (c >= 0x80 || preimages[c].count > 2) continue;
    // Nothing upper-cases to it (a NUL, which ends every text): no match.
    if (preimages[c].count == 0) return std::string::npos;
    const TPreimage& p = preimages[c];
    TProbe probe{k, {p.bytes[0], p.bytes[p.count - 1]}, 0};
    probe.commonness = Commonness(probe.bytes[0]) + Commonness(probe.bytes[1]);
    probes.push_back(probe);
  }
  if (upper_ready_ || probes.empty()) {
    return FindBytes(Upper(), find_text, start);
  }
  auto [x, y] = RarestTwo(probes);
  // Scans the text as it is for places where the first and last bytes
  // could match, and upper-cases only the lines those lie in, each by its
  // own reading, as Upper() would. A line is upper-cased at most once, and
  // the back scan for a line's start never passes the last line checked,
  // so a search reads each byte a bounded number of times.
  size_t line_start = std::string::npos, line_end = 0;
  size_t checked_to = start;  // no line start lies in [start, checked_to)
  std::string upper_line;
  for (size_t at = start;;) {
    at = FindCandidate(text_, find_text.size(), x, y, at);
    if (at == std::string::npos) return at;
    if (line_start == std::string::npos || at >= line_end) {
      size_t back = at;
      while (back > checked_to && !IsBreak(text_[back - 1])) --back;
      line_start = back;
      line_end = FindEitherByte(text_, '\r', '\n', at);
      if (line_end == std::string::npos) line_end = text_.size();
      checked_to = line_end;
      upper_line.assign(text_, line_start, line_end - line_start);
      UpperCaseInPlace(upper_line);
    }
    if (at + find_text.size() <= line_end &&
        upper_line.compare(at - line_start, find_text.size(), find_text) == 0) {
      return at;
    }
    ++at;
  }
}

size_t TSearchText::FindFrom(std::string_view find_text, bool match_case,
                             size_t start) {
  return match_case ? FindBytes(text_, find_text, start)
                    : FindIgnoringCase(find_text, start);
}

size_t TSearchText::FindByLineEncoding(const TFindText& find_text,
                                       bool match_case, size_t start,
                                       bool* cp1252_hit) {
  // Each reading has its own place to go on from: a hit of one in a line
  // of the other reading moves only that one past the line.
  size_t from_utf8 = start, from_cp1252 = start;
  for (;;) {
    size_t utf8 = from_utf8 == std::string::npos
                      ? std::string::npos
                      : FindFrom(find_text.text, match_case, from_utf8);
    size_t cp1252 = !find_text.has_cp1252 || from_cp1252 == std::string::npos
                        ? std::string::npos
                        : FindFrom(find_text.cp1252, match_case, from_cp1252);
    from_utf8 = utf8;
    from_cp1252 = cp1252;
    if (utf8 == std::string::npos && cp1252 == std::string::npos) {
      return std::string::npos;
    }
    const bool is_utf8 = utf8 <= cp1252;
    const size_t at = is_utf8 ? utf8 : cp1252;
    size_t line_start = at;
    while (line_start > start && !IsBreak(text_[line_start - 1])) --line_start;
    size_t line_end = FindEitherByte(text_, '\r', '\n', at);
    if (line_end == std::string::npos) line_end = text_.size();
    const bool line_is_utf8 = IsValidUtf8(
        std::string_view(text_).substr(line_start, line_end - line_start));
    if (line_is_utf8 == is_utf8) {
      *cp1252_hit = !is_utf8;
      return at;
    }
    size_t next = line_end < text_.size() ? line_end : std::string::npos;
    (is_utf8 ? from_utf8 : from_cp1252) = next;
  }
}

std::optional<TSearchText::THit> TSearchText::Find(const TFindText& find_text,
                                                   bool match_case,
                                                   int64_t from_line) {
  if (!find_text.by_line_encoding) {
    return Find(find_text.text, match_case, from_line);
  }
  if (from_line < 0) from_line = 0;
  size_t start = LineStart(from_line);
  if (find_text.text.find_first_of("\r\n") != std::string::npos) {
    return std::nullopt;
  }
  if (start >= text_.size()) return std::nullopt;
  bool cp1252 = false;
  size_t found = FindByLineEncoding(find_text, match_case, start, &cp1252);
  return HitAt(found, start, from_line,
               cp1252 ? find_text.cp1252.size() : find_text.text.size());
}

std::optional<TSearchText::THit> TSearchText::Find(std::string_view find_text,
                                                   bool match_case,
                                                   int64_t from_line) {
  if (from_line < 0) from_line = 0;
  size_t start = LineStart(from_line);
  if (find_text.empty() ||
      find_text.find_first_of("\r\n") != std::string_view::npos) {
    return std::nullopt;
  }
  if (start >= text_.size()) return std::nullopt;
  return HitAt(FindFrom(find_text, match_case, start), start, from_line,
               find_text.size());
}

std::optional<TSearchText::THit> TSearchText::HitAt(size_t found, size_t start,
                                                    int64_t from_line,
                                                    size_t size) {
  if (found == std::string::npos) return std::nullopt;
  THit hit;
  hit.offset = found;
  hit.size = size;
  // `start` begins a line and the occurrence's first byte is no break, so
  // every break in between ends one whole line.
  std::string_view before(text_.data() + start, hit.offset - start);
  hit.line = from_line + static_cast<int64_t>(CountLineBreaks(before));
  size_t last_break = before.find_last_of("\r\n");
  hit.line_start =
      last_break == std::string_view::npos ? start : start + last_break + 1;
  hit.line_end = FindEitherByte(text_, '\r', '\n', hit.offset);
  if (hit.line_end == std::string::npos) hit.line_end = text_.size();
  // The next search in this text will most likely go on from the next line.
  mark_line_ = hit.line;
  mark_offset_ = hit.line_start;
  return hit;
}

}  // namespace tarnwick
