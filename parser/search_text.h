// One unit file's text as the cross-unit search sees it: lines cut by the
// text-list rule (CR, LF or CR LF; a NUL ends the text), searched for the
// first line at or after a given one that holds a text.
//
// It searches the whole text at once rather than line by line: the find
// text never holds a line break, so an occurrence never spans lines and
// the first one after a line's start is the first of the first line that
// has one. A resume point remembers where the line after the last hit
// starts, so a run of searches through one file, each going on from the
// line after the last hit, reads its text once in all.
//
// Owns its text. Not thread-safe; the search uses it on the UI thread.
#ifndef TARNWICK_PARSER_SEARCH_TEXT_H_
#define TARNWICK_PARSER_SEARCH_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The text to find, as each reading of a line needs it. Typed text comes
// as UTF-8: when it holds more than ASCII, a line that is valid UTF-8 is
// compared with it as it is, and any other line with it written in
// Windows-1252, or with nothing when it cannot be written there. Any other
// find text (ASCII, or bytes that are not UTF-8) is compared with every
// line alike.
struct TFindText {
  std::string text;    // upper-cased when the search ignores case
  std::string cp1252;  // the same in Windows-1252, when by_line_encoding
  bool by_line_encoding = false;
  bool has_cp1252 = false;
};

TFindText PrepareFindText(std::string_view find_text, bool match_case);

// A quick scan for the places where an ASCII find text may occur, in
// any reading of the line it lies in: the two bytes of the text that the
// fewest bytes can stand for are tested sixteen starts at a time, so a
// text that occurs nowhere is passed over at nearly the speed of reading
// it. Every real occurrence starts at a candidate; most candidates are
// none, and the caller compares there.
class TCandidateScan {
 public:
  // `find_text` is ASCII, upper-cased unless `match_case`. Usable() is
  // false for any other text (the caller then compares everywhere).
  TCandidateScan(std::string_view find_text, bool match_case);
  bool Usable() const { return usable_; }
  // The first candidate start at or after `from`, or npos.
  size_t Next(std::string_view text, size_t from) const;

 private:
  // A byte position of the find text and the bytes that may stand there.
  struct TSpot {
    size_t offset = 0;
    unsigned char bytes[2] = {0, 0};
  };
  bool usable_ = false;
  bool never_ = false;  // no byte can stand for one of the text's bytes
  size_t size_ = 0;
  TSpot x_, y_;
};

class TSearchText {
 public:
  explicit TSearchText(std::string text);

  struct THit {
    int64_t line;       // 0-based line index
    size_t line_start;  // byte offsets in the text
    size_t line_end;    // where the line's break (or the text) begins
    size_t offset;      // where the occurrence begins
    size_t size;        // how many bytes it takes
  };

  // The first occurrence of `find_text` in the lines from `from_line` on.
  // With `match_case` false, `find_text` must already be upper-cased (the
  // text's lines are, each by its own reading, for the comparison). An
  // empty text, or one holding a line break, matches nothing.
  std::optional<THit> Find(std::string_view find_text, bool match_case,
                           int64_t from_line);
  // The same for a prepared find text, each line compared in its own
  // encoding.
  std::optional<THit> Find(const TFindText& find_text, bool match_case,
                           int64_t from_line);
  int64_t LineCount();
  // The text, up to the first NUL.
  std::string_view Text() const { return text_; }
  // Gives up the text's buffer, for the next file's reading to reuse; the
  // object is then empty.
  std::string TakeBuffer();

 private:
  // Where line `line` begins, or the text's size when there is no such line.
  size_t LineStart(int64_t line);
  const std::string& Upper();
  // Where the first case-blind occurrence of the upper-cased `find_text`
  // begins at or after `start` (a line's start), or npos.
  size_t FindIgnoringCase(std::string_view find_text, size_t start);
  size_t FindFrom(std::string_view find_text, bool match_case, size_t start);
  // The first occurrence at or after `start` of the text that the line it
  // lies in is compared with, or npos.
  size_t FindByLineEncoding(const TFindText& find_text, bool match_case,
                            size_t start, bool* cp1252);
  std::optional<THit> HitAt(size_t found, size_t start, int64_t from_line,
                            size_t size);

  std::string text_;
  std::string upper_;
  bool upper_ready_ = false;
  int64_t line_count_ = -1;
  int64_t mark_line_ = 0;  // line mark_line_ begins at mark_offset_
  size_t mark_offset_ = 0;
};

// The number of line ends in `text`: each LF, and each CR not followed by
// LF. A CR at the very end counts as a line end.
size_t CountLineBreaks(std::string_view text);

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_SEARCH_TEXT_H_
