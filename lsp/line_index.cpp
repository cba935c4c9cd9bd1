#include "lsp/line_index.h"

#include <algorithm>

#include "platform/cp1252.h"
#include "platform/upcase.h"

namespace tarnwick {

TLineIndex::TLineIndex(std::string_view text)
    : text_(text), utf8_(IsValidUtf8(text)) {
  starts_.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      starts_.push_back(i + 1);
    } else if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts_.push_back(i + 1);
    }
  }
}

size_t TLineIndex::LineStart(size_t line) const {
  return line < starts_.size() ? starts_[line] : text_.size();
}

size_t TLineIndex::LineEnd(size_t line) const {
  if (line >= starts_.size()) return text_.size();
  size_t end = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
  if (end > starts_[line] && text_[end - 1] == '\n') --end;
  if (end > starts_[line] && text_[end - 1] == '\r') --end;
  return end;
}

void TLineIndex::Character(size_t offset, TPositionEncoding encoding,
                           size_t* bytes, int64_t* units) const {
  const unsigned char lead = static_cast<unsigned char>(text_[offset]);
  if (!utf8_) {
    *bytes = 1;
    if (encoding == TPositionEncoding::kUtf16 || lead < 0x80) {
      *units = 1;
    } else {
      const char16_t c = Cp1252Char(lead);
      *units = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return;
  }
  *bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  *bytes = std::min(*bytes, text_.size() - offset);
  if (encoding == TPositionEncoding::kUtf8) {
    *units = static_cast<int64_t>(*bytes);
  } else {
    *units = *bytes == 4 ? 2 : 1;
  }
}

size_t TLineIndex::Offset(TLspPosition position,
                          TPositionEncoding encoding) const {
  if (position.line < 0) return 0;
  if (static_cast<uint64_t>(position.line) >= starts_.size())
    return text_.size();
  const size_t line = static_cast<size_t>(position.line);
  const size_t end = LineEnd(line);
  size_t offset = starts_[line];
  int64_t left = position.character;
  while (offset < end && left > 0) {
    size_t bytes;
    int64_t units;
    Character(offset, encoding, &bytes, &units);
    if (units > left) break;  // inside the character: its start
    left -= units;
    offset += bytes;
  }
  return offset;
}

TLspPosition TLineIndex::Position(size_t offset,
                                  TPositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  const size_t line = static_cast<size_t>(
      std::upper_bound(starts_.begin(), starts_.end(), offset) -
      starts_.begin() - 1);
  const size_t end = std::min(offset, LineEnd(line));
  TLspPosition position{static_cast<int64_t>(line), 0};
  size_t at = starts_[line];
  while (at < end) {
    size_t bytes;
    int64_t units;
    Character(at, encoding, &bytes, &units);
    if (at + bytes > end) break;
    position.character += units;
    at += bytes;
  }
  return position;
}

TLspPosition TLineIndex::FromLineColumn(int64_t line, int64_t column,
                                        TPositionEncoding encoding) const {
  if (line < 1) return {0, 0};
  if (static_cast<uint64_t>(line) > starts_.size())
    return Position(text_.size(), encoding);
  const size_t start = starts_[static_cast<size_t>(line - 1)];
  const size_t end = LineEnd(static_cast<size_t>(line - 1));
  const size_t offset =
      column < 1 ? start
                 : std::min(end, start + static_cast<size_t>(column - 1));
  return Position(offset, encoding);
}

}  // namespace tarnwick
