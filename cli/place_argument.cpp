/*
 * Splits a "FILE:LINE:COL" argument from its right end, so colons inside FILE stay with it, and
 * cuts out of a text the one line that a place names.
 */
#include "cli/place_argument.h"

namespace tarnwick {

namespace {

bool ParseNumber(const std::string& text, uint32_t* value) {
  // At most nine digits, so n stays below 1,000,000,000 and cannot overflow uint32_t; zero is
  // refused, as places are 1-based.
  if (text.empty() || text.size() > 9) return false;
  uint32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint32_t>(c - '0');
  }
  *value = n;
  return n > 0;
}

}  // namespace

bool ParsePlace(const std::string& text, TPlaceArgument* place) {
  const size_t col_at = text.rfind(':');
  if (col_at == std::string::npos || col_at == 0) return false;
  // For "Z:\x.pas:3:4", col_at is 10 and line_at is 8, so FILE is "Z:\x.pas"; a colon at index 0
  // means an empty part and is refused.
  const size_t line_at = text.rfind(':', col_at - 1);
  if (line_at == std::string::npos || line_at == 0) return false;
  place->file = text.substr(0, line_at);
  return ParseNumber(text.substr(line_at + 1, col_at - line_at - 1),
                     &place->line) &&
         ParseNumber(text.substr(col_at + 1), &place->col);
}

std::string_view LineOf(std::string_view text, uint32_t line) {
  size_t start = 0;
  for (uint32_t l = 1; l < line; ++l) {
    const size_t nl = text.find('\n', start);
    // A line past the end of the text gives an empty view.
    if (nl == std::string_view::npos) return {};
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  // A "\r" before the "\n" is dropped, so CRLF and LF files give the same line.
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

}  // namespace tarnwick
