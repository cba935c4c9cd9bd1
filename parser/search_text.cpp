#include "parser/search_text.h"

#include <string.h>

#include <bit>

#include "platform/byte_scan.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnwick {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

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

std::optional<TSearchText::THit> TSearchText::Find(std::string_view find_text,
                                                   bool match_case,
                                                   int64_t from_line) {
  if (from_line < 0) from_line = 0;
  size_t start = LineStart(from_line);
  if (find_text.empty() ||
      find_text.find_first_of("\r\n") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string& haystack = match_case ? text_ : Upper();
  if (start >= haystack.size()) return std::nullopt;
  const void* found = memmem(haystack.data() + start, haystack.size() - start,
                             find_text.data(), find_text.size());
  if (!found) return std::nullopt;
  THit hit;
  hit.offset =
      static_cast<size_t>(static_cast<const char*>(found) - haystack.data());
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
