// Where the protocol's positions (a 0-based line and a character offset in
// the agreed encoding's code units) fall in a text held as bytes, and back.
// Lines end at LF, CR LF or CR, as the protocol says.
//
// A text that is valid UTF-8 is counted as UTF-8; any other text is taken
// as Windows-1252, one character a byte, as the editor decodes it. A
// position past the end of its line means the line's end, one past the
// last line the text's end; an offset inside a character means the
// character's start.
//
// The index keeps a view of the text, which must outlive it and stay
// unchanged.
#ifndef TARNWICK_LSP_LINE_INDEX_H_
#define TARNWICK_LSP_LINE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class TPositionEncoding { kUtf16, kUtf8 };

struct TLspPosition {
  int64_t line = 0;
  int64_t character = 0;
  bool operator==(const TLspPosition&) const = default;
};

class TLineIndex {
 public:
  explicit TLineIndex(std::string_view text);

  size_t LineCount() const { return starts_.size(); }
  // Byte offsets of line `line`'s first byte and of its end (its break).
  size_t LineStart(size_t line) const;
  size_t LineEnd(size_t line) const;

  size_t Offset(TLspPosition position, TPositionEncoding encoding) const;
  TLspPosition Position(size_t offset, TPositionEncoding encoding) const;

  // The position of a 1-based line and 1-based byte column, as the engine
  // gives places.
  TLspPosition FromLineColumn(int64_t line, int64_t column,
                              TPositionEncoding encoding) const;

  bool is_utf8() const { return utf8_; }

 private:
  // The bytes of the character at `offset` and the code units it counts.
  void Character(size_t offset, TPositionEncoding encoding, size_t* bytes,
                 int64_t* units) const;

  std::string_view text_;
  std::vector<size_t> starts_;
  bool utf8_;
};

}  // namespace tarnwick

#endif  // TARNWICK_LSP_LINE_INDEX_H_
