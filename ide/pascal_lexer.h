// Splits one line of Object Pascal into tokens for the editor: keywords,
// identifiers, the three comment forms, compiler directives, strings,
// numbers and symbols. A comment or directive may run over several lines,
// so a line starts in the state the previous one ended in (TLexState), as
// QSyntaxHighlighter keeps it per block.
//
// Pure functions over the line; tokens index into the line given and live
// as long as the caller keeps them. The names are the highlighter's own:
// the engine's lexer (pascal/lexer.h) has a TToken of its own, and a
// program may one day link both.
#ifndef TARNWICK_IDE_PASCAL_LEXER_H_
#define TARNWICK_IDE_PASCAL_LEXER_H_

#include <QStringView>
#include <vector>

namespace tarnwick {

enum class THighlightTokenKind {
  kKeyword,
  kIdentifier,
  kComment,
  kDirective,
  kString,
  kNumber,
  kSymbol,
};

struct THighlightToken {
  THighlightTokenKind kind;
  int start;
  int length;
};

// Where a line ends: outside, or inside a comment or directive that the
// next line goes on with. The values are stored as a block's user state.
enum TLexState : int {
  kLexNormal = 0,
  kLexBraceComment = 1,    // { ... }
  kLexParenComment = 2,    // (* ... *)
  kLexBraceDirective = 3,  // {$ ... }
  kLexParenDirective = 4,  // (*$ ... *)
};

// Appends the tokens of `line` to `tokens` (white space is no token) and
// returns the state the line ends in. `state` is the previous line's.
int LexLine(QStringView line, int state, std::vector<THighlightToken>* tokens);

// True for the reserved words of Object Pascal (letter case ignored).
bool IsPascalKeyword(QStringView word);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_PASCAL_LEXER_H_
