#include "pascal/lexer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "pascal/modes.h"
#include "platform/cpu_features.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TARNWICK_AVX2_SKIM 1
#endif

namespace tarnwick {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  char* p = out.data();
  char* const end = p + out.size();
  // Eight bytes at a time (paths are long): a byte of 'a'..'z' below 0x80
  // gets its 0x20 bit cleared.
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  for (; end - p >= 8; p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t low = word & kLow7;
    const uint64_t from_a = low + kOnes * (0x80 - 'a');
    const uint64_t past_z = low + kOnes * (0x80 - 'z' - 1);
    const uint64_t lower = from_a & ~past_z & ~word & kHigh;
    word ^= lower >> 2;
    std::memcpy(p, &word, 8);
  }
  for (; p < end; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return out;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

namespace {

// IsIdentByte as a table: one load a byte in the identifier loop.
struct TIdentBytes {
  bool is[256] = {};
  constexpr TIdentBytes() {
    for (int c = 0; c < 256; ++c)
      is[c] = IsIdentByte(static_cast<unsigned char>(c));
  }
};
constexpr TIdentBytes kIdentBytes;

#ifdef __SSE2__
// A bit for each of the sixteen bytes at `p` that cannot be in a name:
// those that are no letter, digit, "_" or byte >= 0x80.
inline unsigned NonIdentBytes(const char* p) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // A byte in [lo, lo + n) as a signed compare after moving lo to -128.
  const auto in_range = [&](__m128i bytes, char lo, int n) {
    const __m128i shifted =
        _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(-128 - lo)));
    return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + n)));
  };
  const __m128i letter =
      in_range(_mm_or_si128(chunk, _mm_set1_epi8(0x20)), 'a', 26);
  const __m128i digit = in_range(chunk, '0', 10);
  const __m128i underscore = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('_'));
  const __m128i name = _mm_or_si128(_mm_or_si128(letter, digit), underscore);
  // Bytes >= 0x80 have their top bit set already.
  const unsigned ok = static_cast<unsigned>(_mm_movemask_epi8(name)) |
                      static_cast<unsigned>(_mm_movemask_epi8(chunk));
  return ~ok & 0xFFFFu;
}
#endif

// The set bits of a 16-bit mask, in plain operations: a build for any
// x86-64 has no popcount instruction, and the library call it makes
// instead costs more than the count, once per token.
inline int CountBits16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return static_cast<int>((x + (x >> 8)) & 0x1Fu);
}

#ifdef TARNWICK_AVX2_SKIM
// Asked once, before main: the hot loops then read a plain flag.
const bool kHaveAvx2 = CpuHasAvx2();

inline bool HaveAvx2() { return kHaveAvx2; }

// The LFs of [*p, stop), thirty-two bytes at a time, on processors that have
// AVX2: each LF adds one to its lane's byte counter, and the counters are
// summed before any can overflow. Leaves `*p` where fewer than 32 bytes are
// left.
__attribute__((target("avx2"))) int CountLinesWide(const char** p,
                                                   const char* stop) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const char* at = *p;
  int lines = 0;
  while (stop - at >= 32) {
    const size_t blocks =
        std::min<size_t>(255, static_cast<size_t>(stop - at) / 32);
    __m256i counts = _mm256_setzero_si256();
    for (size_t i = 0; i < blocks; ++i, at += 32) {
      const __m256i chunk =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      counts = _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(chunk, lf));
    }
    const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
    const __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                         _mm256_extracti128_si256(sums, 1));
    lines +=
        static_cast<int>(_mm_cvtsi128_si64(halves) +
                         _mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
  }
  *p = at;
  return lines;
}

#endif

}  // namespace

int TLexer::LineAt(size_t pos) {
  const char* p = text_.data() + counted_;
  const char* stop = text_.data() + pos;
  int lines = 0;
#ifdef TARNWICK_AVX2_SKIM
  if (stop - p >= 64 && HaveAvx2()) lines += CountLinesWide(&p, stop);
#endif
#ifdef __SSE2__
  // Sixteen bytes at a time: each LF adds one to its lane's byte counter
  // (a match is all ones, minus one), and the counters are summed before
  // any can overflow.
  const __m128i lf = _mm_set1_epi8('\n');
  while (stop - p >= 16) {
    __m128i counts = _mm_setzero_si128();
    for (int i = 0; i < 255 && stop - p >= 16; ++i, p += 16) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(chunk, lf));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    lines += _mm_cvtsi128_si32(sums) +
             _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
  // Tokens lie close together, so most calls end here: the last few bytes
  // in one block too, when the text goes on far enough to load it.
  if (p < stop && text_.data() + text_.size() - p >= 16) {
    const unsigned in_range = (1u << (stop - p)) - 1;
    const unsigned hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf)));
    // Mostly none: the count is skipped.
    if ((hits & in_range) != 0) lines += CountBits16(hits & in_range);
    p = stop;
  }
#endif
  // Eight bytes at a time: a byte equal to LF becomes zero under the xor,
  // and the classic zero-byte test marks it in its top bit.
  constexpr uint64_t kLf = 0x0A0A0A0A0A0A0A0AULL;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  while (stop - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t x = word ^ kLf;
    const uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // One bit per LF byte, at the top of the byte; add the bytes up.
    lines += static_cast<int>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
    p += 8;
  }
  for (; p < stop; ++p) lines += *p == '\n';
  line_ += lines;
  counted_ = pos;
  return line_;
}

size_t TLexer::FindEither(char a, char b, size_t from) const {
  const size_t size = text_.size();
  const char* data = text_.data();
#ifdef __SSE2__
  while (size - from >= 16 && from < size) {
    const __m128i chunk =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const int mask = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(a)),
                     _mm_cmpeq_epi8(chunk, _mm_set1_epi8(b))));
    if (mask != 0)
      return from +
             static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    from += 16;
  }
#endif
  for (; from < size; ++from) {
    if (data[from] == a || data[from] == b) return from;
  }
  return std::string_view::npos;
}

void TLexer::Issue(int line, const char* text) {
  if (!quiet_) issues_.push_back({line, text});
}

void TLexer::SkipBlanks() {
  // Lines are counted as the blanks are stepped over: the text a token
  // covers is counted only when it may hold a line end.
  if (counted_ != pos_) LineAt(pos_);
  const size_t size = text_.size();
  const char* data = text_.data();
  int lines = 0;
  // Mostly a token follows the one before at once: nothing to skip.
  if (pos_ < size && (static_cast<unsigned char>(data[pos_]) > ' ')) return;
#ifdef __SSE2__
  // Sixteen bytes at a time: the blanks are the bytes no greater than a
  // space, as unsigned bytes, and the line ends among them are counted.
  const __m128i space = _mm_set1_epi8(' ');
  while (size - pos_ >= 16) {
    const __m128i chunk =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos_));
    const unsigned blank = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(chunk, space), chunk)));
    const unsigned lf = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
    if (blank == 0xFFFF) {
      if (lf != 0) lines += CountBits16(lf);
      pos_ += 16;
      continue;
    }
    const unsigned run = static_cast<unsigned>(__builtin_ctz(~blank & 0xFFFFu));
    const unsigned counted_lf = lf & ((1u << run) - 1);
    if (counted_lf != 0) lines += CountBits16(counted_lf);
    pos_ += run;
    line_ += lines;
    counted_ = pos_;
    return;
  }
#endif
  // Control bytes count as blanks; fpc reads a NUL as one too.
  while (pos_ < size && static_cast<unsigned char>(data[pos_]) <= ' ') {
    lines += data[pos_] == '\n';
    ++pos_;
  }
  line_ += lines;
  counted_ = pos_;
}

bool TLexer::SkipByteOrderMark() {
  if (pos_ != 0 || text_.substr(0, 3) != "\xEF\xBB\xBF") return false;
  pos_ = 3;
  return true;
}

bool TLexer::CaretCharAt(size_t caret) const {
  // The token before the caret decides, as in fpc's scanner: after an
  // identifier, nil, operator, ")", "]" or "^" it is the pointer symbol.
  // A ":" stands for the declarations, where fpc reads a type.
  size_t at = caret;
  while (at > 0 && static_cast<unsigned char>(text_[at - 1]) <= ' ') --at;
  if (at == 0) return true;
  const unsigned char before = static_cast<unsigned char>(text_[at - 1]);
  if (before == ')' || before == ']' || before == '^' || before == ':' ||
      before == '}')
    return false;
  if (!IsIdentByte(before)) return true;
  size_t start = at - 1;
  while (start > 0 && IsIdentByte(static_cast<unsigned char>(text_[start - 1])))
    --start;
  if (text_[start] >= '0' && text_[start] <= '9') return true;  // a number
  const std::string_view word = text_.substr(start, at - start);
  return IsKeyword(word, modeswitches_) && !SameWord(word, "nil") &&
         !SameWord(word, "operator");
}

#ifdef TARNWICK_AVX2_SKIM
namespace {

// The skimming test of SkipToSpecial, thirty-two bytes at a time on
// processors that have AVX2 (chosen when the program runs): the first
// position from `pos` on where a block holds a byte that may matter, or
// the position where fewer than 33 bytes are left.
__attribute__((target("avx2"))) size_t SkipPlainWide(const char* data,
                                                     size_t pos, size_t size,
                                                     unsigned char word_lower,
                                                     unsigned char word_second,
                                                     size_t word_size) {
  const __m256i brace = _mm256_set1_epi8('{');
  const __m256i paren = _mm256_set1_epi8('(');
  const __m256i star = _mm256_set1_epi8('*');
  const __m256i slash = _mm256_set1_epi8('/');
  const __m256i quote = _mm256_set1_epi8('\'');
  const __m256i case_bit = _mm256_set1_epi8(0x20);
  const __m256i first = _mm256_set1_epi8(static_cast<char>(word_lower));
  const __m256i second = _mm256_set1_epi8(static_cast<char>(word_second));
  while (size - pos >= 33) {
    const __m256i chunk =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + pos));
    const __m256i after =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + pos + 1));
    __m256i hits = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(chunk, brace),
                        _mm256_and_si256(_mm256_cmpeq_epi8(chunk, paren),
                                         _mm256_cmpeq_epi8(after, star))),
        _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(chunk, slash),
                                         _mm256_cmpeq_epi8(after, slash)),
                        _mm256_cmpeq_epi8(chunk, quote)));
    if (word_size != 0) {
      __m256i word = _mm256_cmpeq_epi8(_mm256_or_si256(chunk, case_bit), first);
      if (word_size >= 2) {
        word = _mm256_and_si256(
            word, _mm256_cmpeq_epi8(_mm256_or_si256(after, case_bit), second));
      }
      hits = _mm256_or_si256(hits, word);
    }
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
    if (mask != 0) return pos + static_cast<size_t>(__builtin_ctz(mask));
    pos += 32;
  }
  return pos;
}

}  // namespace
#endif

void TLexer::SkipToSpecial() {
  static const struct TSpecial {
    bool is[256] = {};
    constexpr TSpecial() {
      is[static_cast<unsigned char>('{')] = true;
      is[static_cast<unsigned char>('(')] = true;
      is[static_cast<unsigned char>('/')] = true;
      is[static_cast<unsigned char>('\'')] = true;
    }
  } kSpecial;
  const size_t size = text_.size();
  const char* data = text_.data();
  const size_t word_size = skim_word_.size();
  const unsigned char word_lower =
      word_size ? static_cast<unsigned char>(skim_word_[0] | 0x20) : 0;
  [[maybe_unused]] const unsigned char word_second =
      word_size >= 2 ? static_cast<unsigned char>(skim_word_[1] | 0x20) : 0;
#ifdef TARNWICK_AVX2_SKIM
  const bool wide = size - pos_ >= 64 && HaveAvx2();
#endif
  while (pos_ < size) {
    // Where the wide scan stopped short of the end, it stopped at a byte
    // to look at: the narrow one would only stop there again.
    bool at_candidate = false;
#ifdef TARNWICK_AVX2_SKIM
    if (wide) {
      pos_ =
          SkipPlainWide(data, pos_, size, word_lower, word_second, word_size);
      at_candidate = size - pos_ >= 33;
    }
#endif
#ifdef __SSE2__
    // Sixteen bytes at a time past text that holds none of the bytes
    // that matter here. A "(" or "/" only matters before "*" or "/", and
    // the word only where its first two letters stand: code is full of
    // calls, divisions and those letters.
    if (!at_candidate && size - pos_ >= 17) {
      const __m128i chunk =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos_));
      const __m128i after =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos_ + 1));
      __m128i hits = _mm_or_si128(
          _mm_or_si128(
              _mm_cmpeq_epi8(chunk, _mm_set1_epi8('{')),
              _mm_and_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('(')),
                            _mm_cmpeq_epi8(after, _mm_set1_epi8('*')))),
          _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('/')),
                                     _mm_cmpeq_epi8(after, _mm_set1_epi8('/'))),
                       _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\''))));
      if (word_size != 0) {
        const __m128i case_bit = _mm_set1_epi8(0x20);
        __m128i word =
            _mm_cmpeq_epi8(_mm_or_si128(chunk, case_bit),
                           _mm_set1_epi8(static_cast<char>(word_lower)));
        if (word_size >= 2) {
          word = _mm_and_si128(
              word,
              _mm_cmpeq_epi8(_mm_or_si128(after, case_bit),
                             _mm_set1_epi8(static_cast<char>(word_second))));
        }
        hits = _mm_or_si128(hits, word);
      }
      const int mask = _mm_movemask_epi8(hits);
      if (mask == 0) {
        pos_ += 16;
        continue;
      }
      pos_ += static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    const unsigned char c = static_cast<unsigned char>(data[pos_]);
    if (kSpecial.is[c]) {
      const char next = pos_ + 1 < size ? data[pos_ + 1] : '\0';
      if ((c != '(' || next == '*') && (c != '/' || next == '/')) {
        // "^{" may be a character constant, not a comment; rare enough to
        // look back for only here.
        if (!caret_strings_ || pos_ == 0 || data[pos_ - 1] != '^' ||
            !CaretCharAt(pos_ - 1))
          return;
      }
    } else if ((c | 0x20) == word_lower && word_size != 0 &&
               (pos_ == 0 ||
                !IsIdentByte(static_cast<unsigned char>(data[pos_ - 1]))) &&
               size - pos_ >= word_size &&
               SameWord(text_.substr(pos_, word_size), skim_word_) &&
               (pos_ + word_size == size ||
                !IsIdentByte(
                    static_cast<unsigned char>(data[pos_ + word_size])))) {
      return;
    }
    ++pos_;
  }
}

bool TLexer::BraceComment() {
  if (!nested_comments_) {
    size_t close = text_.find('}', pos_ + 1);
    pos_ = close == std::string_view::npos ? text_.size() : close + 1;
    return close != std::string_view::npos;
  }
  int depth = 0;
  while (pos_ < text_.size()) {
    size_t at = FindEither('{', '}', pos_);
    if (at == std::string_view::npos) break;
    pos_ = at + 1;
    if (text_[at] == '{') {
      ++depth;
    } else if (--depth == 0) {
      return true;
    }
  }
  pos_ = text_.size();
  return false;
}

bool TLexer::ParenComment() {
  int depth = 1;
  pos_ += 2;
  while (pos_ < text_.size()) {
    size_t at = nested_comments_ ? FindEither('(', '*', pos_)
                                 : FindEither('*', '*', pos_);
    if (at == std::string_view::npos) break;
    pos_ = at + 1;
    if (text_[at] == '*') {
      if (Peek() == ')') {
        ++pos_;
        if (--depth == 0) return true;
      }
    } else if (Peek() == '*') {
      ++pos_;
      ++depth;
    }
  }
  pos_ = text_.size();
  return false;
}

bool TLexer::QuotedRun() {
  // A run of quoted parts and #nn characters is one string constant.
  for (;;) {
    if (Peek() == '\'') {
      ++pos_;
      for (;;) {
        if (AtEnd() || Peek() == '\n' || Peek() == '\r') return false;
        if (Peek() == '\'') {
          ++pos_;
          if (Peek() != '\'') break;
        }
        ++pos_;
      }
    } else if (Peek() == '#') {
      ++pos_;
      if (Peek() == '$') {
        ++pos_;
        while (std::isxdigit(static_cast<unsigned char>(Peek()))) ++pos_;
      } else {
        if (Peek() == '&' || Peek() == '%') ++pos_;
        while (Peek() >= '0' && Peek() <= '9') ++pos_;
      }
    } else if (caret_strings_ && Peek() == '^' && pos_ + 1 < text_.size()) {
      pos_ += 2;  // 'a'^M: a caret and the character it names
    } else {
      return true;
    }
  }
}

TToken TLexer::Next() {
  if (skim_) {
    SkipToSpecial();
  } else if (counted_ != pos_ || pos_ >= text_.size() ||
             static_cast<unsigned char>(text_[pos_]) <= ' ') {
    // Mostly a token follows the one before at once: no call then.
    SkipBlanks();
  }
  TToken token;
  token.begin = pos_;
  token.line = counted_ == pos_ ? line_ : LineAt(pos_);
  if (AtEnd()) {
    token.begin = token.end = text_.size();
    return token;
  }
  const unsigned char c = static_cast<unsigned char>(text_[pos_]);
  if (c == '{') {
    const bool directive = Peek(1) == '$';
    if (!BraceComment()) Issue(token.line, "unterminated comment");
    token.kind = directive ? TTokenKind::kDirective : TTokenKind::kComment;
    if (directive) {
      size_t body_end = pos_;
      if (body_end > token.begin && text_[body_end - 1] == '}') --body_end;
      token.text = text_.substr(token.begin + 2,
                                body_end - std::min(body_end, token.begin + 2));
    }
  } else if (c == '(' && Peek(1) == '*') {
    const bool directive = Peek(2) == '$';
    if (!ParenComment()) Issue(token.line, "unterminated comment");
    token.kind = directive ? TTokenKind::kDirective : TTokenKind::kComment;
    if (directive) {
      size_t body_end = pos_;
      if (body_end >= token.begin + 5 && text_[body_end - 1] == ')' &&
          text_[body_end - 2] == '*') {
        body_end -= 2;
      }
      token.text = text_.substr(token.begin + 3,
                                body_end - std::min(body_end, token.begin + 3));
    }
  } else if (c == '/' && Peek(1) == '/') {
    size_t eol = FindEither('\r', '\n', pos_);
    pos_ = eol == std::string_view::npos ? text_.size() : eol;
    token.kind = TTokenKind::kComment;
  } else if (c == '\'' || c == '#' ||
             (c == '^' && caret_char_ && caret_strings_ &&
              pos_ + 1 < text_.size())) {
    if (c == '^') pos_ += 2;
    if (!QuotedRun()) Issue(token.line, "unterminated string");
    token.kind = TTokenKind::kString;
  } else if (IsIdentByte(c) && !(c >= '0' && c <= '9')) {
    const size_t size = text_.size();
    const char* data = text_.data();
    ++pos_;
#ifdef __SSE2__
    // Sixteen bytes at a time where the text goes on that far: most names
    // end within the first block.
    while (size - pos_ >= 16) {
      const unsigned rest = NonIdentBytes(data + pos_);
      if (rest != 0) {
        pos_ += static_cast<size_t>(__builtin_ctz(rest));
        goto ident_done;
      }
      pos_ += 16;
    }
#endif
    while (pos_ < size &&
           kIdentBytes.is[static_cast<unsigned char>(data[pos_])])
      ++pos_;
#ifdef __SSE2__
  ident_done:
#endif
    token.kind = TTokenKind::kIdent;
    token.keyword = KeywordOf(
        std::string_view(text_.data() + token.begin, pos_ - token.begin));
  } else if ((c >= '0' && c <= '9') || c == '$' || c == '%' || c == '&') {
    ++pos_;
    const bool decimal = c >= '0' && c <= '9';
    // Digits of any base, a fraction and an exponent: all one number. A
    // decimal number ends at a letter that is no exponent: "1to" is two.
    while (!AtEnd()) {
      unsigned char d = static_cast<unsigned char>(Peek());
      if (decimal && std::isalpha(d) &&
          !((d == 'e' || d == 'E') &&
            (std::isdigit(static_cast<unsigned char>(Peek(1))) ||
             ((Peek(1) == '+' || Peek(1) == '-') &&
              std::isdigit(static_cast<unsigned char>(Peek(2))))))) {
        break;
      }
      if (std::isalnum(d) || d == '_') {
        ++pos_;
      } else if (d == '.' &&
                 std::isdigit(static_cast<unsigned char>(Peek(1)))) {
        ++pos_;
      } else if ((d == '+' || d == '-') &&
                 (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E') &&
                 std::isdigit(static_cast<unsigned char>(text_[token.begin]))) {
        ++pos_;
      } else {
        break;
      }
    }
    token.kind = TTokenKind::kNumber;
  } else {
    const char n = Peek(1);
    ++pos_;
    if ((c == ':' && n == '=') || (c == '<' && (n == '=' || n == '>')) ||
        (c == '>' && n == '=') || (c == '.' && n == '.')) {
      ++pos_;
    }
    token.kind = TTokenKind::kSymbol;
  }
  token.end = pos_;
  // These hold no line end: counted to their end already.
  if (token.kind == TTokenKind::kIdent || token.kind == TTokenKind::kSymbol ||
      token.kind == TTokenKind::kNumber)
    counted_ = pos_;
  if (token.kind != TTokenKind::kDirective)
    token.text =
        std::string_view(text_.data() + token.begin, pos_ - token.begin);
  return token;
}

}  // namespace tarnwick
