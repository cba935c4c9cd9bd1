#include "ide/pascal_lexer.h"

#include <QString>
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace tarnwick {
namespace {

// Sorted, upper case: Delphi's reserved words and the directives that read
// as keywords in declarations (not read, write or default, which are also
// common names).
constexpr std::string_view kKeywords[] = {
    "ABSOLUTE",
    "ABSTRACT",
    "AND",
    "ARRAY",
    "AS",
    "ASM",
    "BEGIN",
    "CASE",
    "CDECL",
    "CLASS",
    "CONST",
    "CONSTRUCTOR",
    "DESTRUCTOR",
    "DISPINTERFACE",
    "DIV",
    "DO",
    "DOWNTO",
    "DYNAMIC",
    "ELSE",
    "END",
    "EXCEPT",
    "EXPORTS",
    "EXTERNAL",
    "FILE",
    "FINALIZATION",
    "FINALLY",
    "FOR",
    "FORWARD",
    "FUNCTION",
    "GOTO",
    "IF",
    "IMPLEMENTATION",
    "IN",
    "INHERITED",
    "INITIALIZATION",
    "INLINE",
    "INTERFACE",
    "IS",
    "LABEL",
    "LIBRARY",
    "MOD",
    "NIL",
    "NOT",
    "OBJECT",
    "OF",
    "ON",
    "OR",
    "OUT",
    "OVERLOAD",
    "OVERRIDE",
    "PACKED",
    "PRIVATE",
    "PROCEDURE",
    "PROGRAM",
    "PROPERTY",
    "PROTECTED",
    "PUBLIC",
    "PUBLISHED",
    "RAISE",
    "RECORD",
    "REPEAT",
    "RESOURCESTRING",
    "SET",
    "SHL",
    "SHR",
    "STDCALL",
    "STRING",
    "THEN",
    "THREADVAR",
    "TO",
    "TRY",
    "TYPE",
    "UNIT",
    "UNTIL",
    "USES",
    "VAR",
    "VIRTUAL",
    "WHILE",
    "WITH",
    "XOR",
};

bool IsWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The index just past the closing of a comment or directive that began
// before `from`, or -1 when the line ends first.
int CloseOf(QStringView line, int from, int state) {
  if (state == kLexBraceComment || state == kLexBraceDirective) {
    const qsizetype at = line.indexOf(u'}', from);
    return at < 0 ? -1 : static_cast<int>(at) + 1;
  }
  const qsizetype at = line.indexOf(u"*)", from);
  return at < 0 ? -1 : static_cast<int>(at) + 2;
}

THighlightTokenKind KindOfState(int state) {
  return state == kLexBraceDirective || state == kLexParenDirective
             ? THighlightTokenKind::kDirective
             : THighlightTokenKind::kComment;
}

}  // namespace

bool IsPascalKeyword(QStringView word) {
  if (word.size() < 2 || word.size() > 14) return false;
  std::string upper;
  for (QChar c : word) {
    if (c.unicode() > 127) return false;
    upper += static_cast<char>(c.toUpper().unicode());
  }
  return std::binary_search(std::begin(kKeywords), std::end(kKeywords),
                            std::string_view(upper));
}

int LexLine(QStringView line, int state, std::vector<THighlightToken>* tokens) {
  const int size = static_cast<int>(line.size());
  int i = 0;
  // A comment or directive carried over from the lines before.
  if (state != kLexNormal) {
    const int end = CloseOf(line, 0, state);
    const int stop = end < 0 ? size : end;
    if (stop > 0) tokens->push_back({KindOfState(state), 0, stop});
    if (end < 0) return state;
    i = end;
  }
  while (i < size) {
    const QChar c = line[i];
    const int start = i;
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < size && line[i + 1] == '/') {
      tokens->push_back({THighlightTokenKind::kComment, i, size - i});
      return kLexNormal;
    }
    const bool brace = c == '{';
    const bool paren = c == '(' && i + 1 < size && line[i + 1] == '*';
    if (brace || paren) {
      const int open = brace ? 1 : 2;
      const bool directive = i + open < size && line[i + open] == '$';
      const int inner =
          brace ? (directive ? kLexBraceDirective : kLexBraceComment)
                : (directive ? kLexParenDirective : kLexParenComment);
      const int end = CloseOf(line, i + open, inner);
      const int stop = end < 0 ? size : end;
      tokens->push_back({KindOfState(inner), start, stop - start});
      if (end < 0) return inner;
      i = end;
      continue;
    }
    if (c == '\'' || c == '#') {
      // A string: quoted parts and #nn characters, run together.
      while (i < size && (line[i] == '\'' || line[i] == '#')) {
        if (line[i] == '#') {
          ++i;
          if (i < size && line[i] == '$') ++i;
          while (i < size && line[i].isLetterOrNumber()) ++i;
          continue;
        }
        ++i;
        while (i < size) {
          if (line[i] == '\'') {
            if (i + 1 < size && line[i + 1] == '\'') {
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          ++i;
        }
      }
      tokens->push_back({THighlightTokenKind::kString, start, i - start});
      continue;
    }
    if (c.isDigit() ||
        (c == '$' && i + 1 < size && line[i + 1].isLetterOrNumber())) {
      ++i;
      if (c == '$') {
        while (i < size && line[i].isLetterOrNumber()) ++i;
      } else {
        while (i < size && line[i].isDigit()) ++i;
        // A fraction, not a range "1..9".
        if (i + 1 < size && line[i] == '.' && line[i + 1].isDigit()) {
          ++i;
          while (i < size && line[i].isDigit()) ++i;
        }
        if (i < size && (line[i] == 'e' || line[i] == 'E')) {
          int j = i + 1;
          if (j < size && (line[j] == '+' || line[j] == '-')) ++j;
          if (j < size && line[j].isDigit()) {
            i = j;
            while (i < size && line[i].isDigit()) ++i;
          }
        }
      }
      tokens->push_back({THighlightTokenKind::kNumber, start, i - start});
      continue;
    }
    if (IsWordStart(c) ||
        (c == '&' && i + 1 < size && IsWordStart(line[i + 1]))) {
      ++i;
      while (i < size && IsWordChar(line[i])) ++i;
      // "&begin" is an identifier spelled like a keyword.
      const bool keyword =
          c != '&' && IsPascalKeyword(line.mid(start, i - start));
      tokens->push_back({keyword ? THighlightTokenKind::kKeyword
                                 : THighlightTokenKind::kIdentifier,
                         start, i - start});
      continue;
    }
    ++i;
    tokens->push_back({THighlightTokenKind::kSymbol, start, 1});
  }
  return kLexNormal;
}

}  // namespace tarnwick
