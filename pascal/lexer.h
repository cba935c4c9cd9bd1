// A lexer for Object Pascal source bytes: the three comment forms, strings
// with '' and #nn characters, identifiers (dotted names are left to the
// caller), numbers and symbols. Compiler directives ({$...} and (*$...*))
// come out as their own tokens so the preprocessor can act on them.
//
// The lexer only looks at the text it is given, which must outlive it; it
// never fails. Faults in the text (an unterminated comment or string) are
// reported through the lexer's issue list and the token ends at the end of
// the text or of the line, as the compilers end them.
#ifndef TARNWICK_PASCAL_LEXER_H_
#define TARNWICK_PASCAL_LEXER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class TTokenKind {
  kEnd,
  kIdent,      // letters, digits, "_", and bytes >= 0x80 (8-bit names)
  kNumber,     // 12, $1F, %101, &17, 1.5e3
  kString,     // '...', #13, #$0D and their runs: 'a'#13'b'
  kSymbol,     // one character, or := <= >= <> .. (* is never a symbol
  kComment,    // {...}, (*...*), //... up to the line end
  kDirective,  // {$...} or (*$...*); `text` is what follows the "$"
};

struct TToken {
  TTokenKind kind = TTokenKind::kEnd;
  size_t begin = 0;  // byte offsets in the text, [begin, end)
  size_t end = 0;
  int line = 1;  // line of `begin`, 1-based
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

  // A lexer in skipped code reports no faults: the compilers do not read
  // that text as code either.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  struct TIssue {
    int line;
    std::string text;
  };
  // Faults seen so far; the caller may clear it.
  std::vector<TIssue>& Issues() { return issues_; }

  int line() const { return line_; }
  std::string_view text() const { return text_; }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void Advance();  // one byte, counting lines
  void SkipBlanks();
  void BraceComment();
  void ParenComment();
  void QuotedRun();
  void Issue(int line, const char* text);

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  bool nested_comments_ = false;
  bool quiet_ = false;
  std::vector<TIssue> issues_;
};

// True for the bytes an identifier may hold after its first one.
inline bool IsIdentByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// ASCII upper case, bytes >= 0x80 kept: unit names are matched that way.
std::string UpperAscii(std::string_view text);
// Case-blind ASCII equality.
bool SameWord(std::string_view a, std::string_view b);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_LEXER_H_
