// A lexer for Object Pascal source bytes: the three comment forms, strings
// with '' and #nn characters, identifiers (dotted names are left to the
// caller), numbers and symbols. Compiler directives ({$...} and (*$...*))
// come out as their own tokens so the preprocessor can act on them. A NUL
// is a blank, as fpc reads it; a caret may start a character constant
// (^M, ^{) when the caller says the token before it allows one.
//
// The lexer only looks at the text it is given, which must outlive it; it
// never fails. Faults in the text (an unterminated comment or string) are
// reported through the lexer's issue list and the token ends at the end of
// the text or of the line, as the compilers end them.
#ifndef TARNWICK_PASCAL_LEXER_H_
#define TARNWICK_PASCAL_LEXER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pascal/keywords.h"

namespace tarnwick {

enum class TTokenKind : uint8_t {
  kEnd,
  kIdent,      // letters, digits, "_", and bytes >= 0x80 (8-bit names)
  kNumber,     // 12, $1F, %101, &17, 1.5e3
  kString,     // '...', #13, #$0D, ^M and their runs: 'a'#13'b'^J
  kSymbol,     // one character, or := <= >= <> .. (* is never a symbol
  kComment,    // {...}, (*...*), //... up to the line end
  kDirective,  // {$...} or (*$...*); `text` is what follows the "$"
};

struct TToken {
  TTokenKind kind = TTokenKind::kEnd;
  // For an identifier, the keyword it spells in any mode (kKwNone for
  // most): the reserved-word tests then cost no look-up.
  TKeyword keyword = kKwNone;
  // Read from a macro's body: `begin`, `end` and `line` are those of the
  // macro's name where it was used, `text` is the body's.
  bool from_macro = false;
  int line = 1;      // line of `begin`, 1-based
  size_t begin = 0;  // byte offsets in the text, [begin, end)
  size_t end = 0;
  // The token's bytes; for a directive, its body without "{$" and "}".
  std::string_view text;
};

class TLexer {
 public:
  explicit TLexer(std::string_view text) : text_(text) {}

  // The next token, or one of kind kEnd at the end of the text.
  TToken Next();

  // Free Pascal's own modes let a "{" comment hold another one; Delphi's
  // ends at the first "}". May change between tokens ({$MODE}).
  void SetNestedComments(bool nested) { nested_comments_ = nested; }

  // A skimming lexer steps over everything but comments, directives and
  // strings, much faster: for skipped code and for text read only for its
  // directives and faults.
  void SetSkim(bool skim) { skim_ = skim; }
  // While skimming, also stop at this whole word (an identifier, any
  // letter case; "" for none). Must outlive its use.
  void SetSkimWord(std::string_view word) { skim_word_ = word; }

  // A lexer in skipped code reports no faults: the compilers do not read
  // that text as code either.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  // Active code reads carets as fpc's scanner does: "^" and a character
  // continue a string ('a'^M), and a skimming lexer does not take "^{" or
  // "^'" for a comment or a string when the text before the caret makes it
  // a character constant (keywords as `modeswitches` name them). Skipped
  // code reads a caret as a symbol, as the compilers skip it.
  void SetCaretStrings(bool on, uint64_t modeswitches) {
    caret_strings_ = on;
    modeswitches_ = modeswitches;
  }
  // Whether a "^" that starts the next token is a character constant ("^"
  // and the byte after it) rather than the pointer symbol; the token before
  // it decides, which only the caller knows.
  void SetCaretChar(bool char_constant) { caret_char_ = char_constant; }

  // Steps over a UTF-8 byte order mark at the start of the text; true when
  // there was one.
  bool SkipByteOrderMark();

  struct TIssue {
    int line;
    std::string text;
  };
  // Faults seen so far; the caller may clear it.
  std::vector<TIssue>& Issues() { return issues_; }

  // The line of the next byte to read.
  int line() { return LineAt(pos_); }
  std::string_view text() const { return text_; }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  // Lines are counted lazily, up to where a token starts: the hot loops
  // only move `pos_`.
  int LineAt(size_t pos);
  void SkipBlanks();
  // The first position from `from` on that holds `a` or `b`, or npos.
  size_t FindEither(char a, char b, size_t from) const;
  void SkipToSpecial();  // to the next "{", "(*", "//" or "'"
  bool BraceComment();   // false when unterminated
  bool ParenComment();
  bool QuotedRun();
  // Skimming stopped at a "{", "(", "/" or "'" right after a "^" at
  // `caret`: true when fpc reads the two as a character constant.
  bool CaretCharAt(size_t caret) const;
  void Issue(int line, const char* text);

  std::string_view text_;
  size_t pos_ = 0;
  size_t counted_ = 0;  // lines are counted up to here
  int line_ = 1;        // the line of byte `counted_`
  bool nested_comments_ = false;
  bool quiet_ = false;
  bool skim_ = false;
  bool caret_strings_ = false;
  bool caret_char_ = false;
  uint64_t modeswitches_ = 0;
  std::string_view skim_word_;
  std::vector<TIssue> issues_;
};

// True for the bytes an identifier may hold after its first one.
constexpr bool IsIdentByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// ASCII upper case, bytes >= 0x80 kept: unit names are matched that way.
std::string UpperAscii(std::string_view text);
// Case-blind ASCII equality.
bool SameWord(std::string_view a, std::string_view b);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_LEXER_H_
