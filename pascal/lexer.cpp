#include "pascal/lexer.h"

#include <algorithm>
#include <cctype>

namespace tarnwick {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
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

void TLexer::Advance() {
  if (text_[pos_] == '\n') ++line_;
  ++pos_;
}

void TLexer::Issue(int line, const char* text) {
  if (!quiet_) issues_.push_back({line, text});
}

void TLexer::SkipBlanks() {
  while (!AtEnd()) {
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    if (c > ' ' || c == '\0') break;
    Advance();
  }
}

void TLexer::BraceComment() {
  const int start_line = line_;
  int depth = 0;
  while (!AtEnd()) {
    char c = text_[pos_];
    Advance();
    if (c == '{') {
      if (depth == 0 || nested_comments_) ++depth;
    } else if (c == '}') {
      if (--depth == 0) return;
    }
  }
  Issue(start_line, "unterminated comment");
}

void TLexer::ParenComment() {
  const int start_line = line_;
  int depth = 0;
  while (!AtEnd()) {
    if (Peek() == '(' && Peek(1) == '*') {
      Advance();
      Advance();
      if (depth == 0 || nested_comments_) ++depth;
    } else if (Peek() == '*' && Peek(1) == ')') {
      Advance();
      Advance();
      if (--depth == 0) return;
    } else {
      Advance();
    }
  }
  Issue(start_line, "unterminated comment");
}

void TLexer::QuotedRun() {
  // A run of quoted parts and #nn characters is one string constant.
  for (;;) {
    if (Peek() == '\'') {
      Advance();
      for (;;) {
        if (AtEnd() || Peek() == '\n' || Peek() == '\r') {
          Issue(line_, "unterminated string");
          return;
        }
        if (Peek() == '\'') {
          Advance();
          if (Peek() != '\'') break;
        }
        Advance();
      }
    } else if (Peek() == '#') {
      Advance();
      if (Peek() == '$') {
        Advance();
        while (std::isxdigit(static_cast<unsigned char>(Peek()))) Advance();
      } else {
        while (Peek() >= '0' && Peek() <= '9') Advance();
      }
    } else {
      return;
    }
  }
}

TToken TLexer::Next() {
  SkipBlanks();
  TToken token;
  token.begin = pos_;
  token.line = line_;
  if (AtEnd()) {
    token.begin = token.end = text_.size();
    return token;
  }
  const unsigned char c = static_cast<unsigned char>(text_[pos_]);
  if (c == '{') {
    const bool directive = Peek(1) == '$';
    BraceComment();
    token.kind = directive ? TTokenKind::kDirective : TTokenKind::kComment;
    if (directive) {
      size_t body_end = pos_;
      if (body_end > token.begin && text_[body_end - 1] == '}') --body_end;
      token.text = text_.substr(token.begin + 2,
                                body_end - std::min(body_end, token.begin + 2));
    }
  } else if (c == '(' && Peek(1) == '*') {
    const bool directive = Peek(2) == '$';
    ParenComment();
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
    while (!AtEnd() && Peek() != '\n' && Peek() != '\r') Advance();
    token.kind = TTokenKind::kComment;
  } else if (c == '\'' || c == '#') {
    QuotedRun();
    token.kind = TTokenKind::kString;
  } else if (IsIdentByte(c) && !(c >= '0' && c <= '9')) {
    while (!AtEnd() && IsIdentByte(static_cast<unsigned char>(Peek())))
      Advance();
    token.kind = TTokenKind::kIdent;
  } else if ((c >= '0' && c <= '9') || c == '$' || c == '%' || c == '&') {
    Advance();
    // Digits of any base, a fraction and an exponent: all one number.
    while (!AtEnd()) {
      unsigned char d = static_cast<unsigned char>(Peek());
      if (std::isalnum(d) || d == '_') {
        Advance();
      } else if (d == '.' &&
                 std::isdigit(static_cast<unsigned char>(Peek(1)))) {
        Advance();
      } else if ((d == '+' || d == '-') &&
                 (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E') &&
                 std::isdigit(static_cast<unsigned char>(text_[token.begin]))) {
        Advance();
      } else {
        break;
      }
    }
    token.kind = TTokenKind::kNumber;
  } else {
    const char n = Peek(1);
    Advance();
    if ((c == ':' && n == '=') || (c == '<' && (n == '=' || n == '>')) ||
        (c == '>' && n == '=') || (c == '.' && n == '.')) {
      Advance();
    }
    token.kind = TTokenKind::kSymbol;
  }
  token.end = pos_;
  if (token.kind != TTokenKind::kDirective)
    token.text = text_.substr(token.begin, token.end - token.begin);
  return token;
}

}  // namespace tarnwick
