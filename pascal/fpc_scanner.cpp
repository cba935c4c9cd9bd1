#include "pascal/fpc_scanner.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "pascal/lexer.h"
#include "pascal/modes.h"

namespace tarnwick {

TFpcToken TFpcScanner::Next() {
  TFpcToken t;
  if (fatal_) return t;
  while (pos_ < text_.size() &&
         (text_[pos_] == ' ' || (text_[pos_] >= '\t' && text_[pos_] <= '\r') ||
          text_[pos_] == '\0'))
    ++pos_;
  if (pos_ >= text_.size()) return t;
  const char c = text_[pos_];
  auto read_word = [&] {
    std::string w;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
            text_[pos_] == '_'))
      w += text_[pos_++];
    return UpperAscii(w);
  };
  auto read_digits = [&](const char* allowed) {
    while (pos_ < text_.size() && std::strchr(allowed, text_[pos_]) != nullptr)
      t.pattern += text_[pos_++];
  };
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
    t.pattern = read_word();
    t.kind = TFpcToken::kId;
    static const struct {
      const char* word;
      TFpcOp op;
    } kOps[] = {{"AND", TFpcOp::kAnd}, {"OR", TFpcOp::kOr},
                {"XOR", TFpcOp::kXor}, {"DIV", TFpcOp::kDiv},
                {"MOD", TFpcOp::kMod}, {"SHL", TFpcOp::kShl},
                {"SHR", TFpcOp::kShr}, {"IN", TFpcOp::kIn}};
    for (const auto& o : kOps) {
      if (t.pattern == o.word && IsKeyword(t.pattern, modeswitches_)) {
        t.kind = TFpcToken::kOp;
        t.op = o.op;
      }
    }
    return t;
  }
  if (c >= '0' && c <= '9') {
    read_digits("0123456789");
    t.kind = TFpcToken::kInt;
    if (At(pos_) == '.' || At(pos_) == 'e' || At(pos_) == 'E') {
      t.kind = TFpcToken::kReal;
      if (At(pos_) == '.') {
        ++pos_;
        if (!(At(pos_) >= '0' && At(pos_) <= '9')) {
          IllegalChar(At(pos_));
          return TFpcToken{};
        }
        t.pattern += '.';
        read_digits("0123456789");
      }
      if (At(pos_) == 'e' || At(pos_) == 'E') {
        ++pos_;
        t.pattern += 'E';
        if (At(pos_) == '+' || At(pos_) == '-') t.pattern += text_[pos_++];
        if (!(At(pos_) >= '0' && At(pos_) <= '9')) {
          IllegalChar(At(pos_));
          return TFpcToken{};
        }
        read_digits("0123456789");
      }
    }
    return t;
  }
  switch (c) {
    case '\'':
      // The text is not used: fpc hands out the last string constant.
      ++pos_;
      for (;;) {
        if (pos_ >= text_.size()) {
          Fatal("Unexpected end of file");
          return TFpcToken{};
        }
        if (text_[pos_] == '\n' || text_[pos_] == '\r') {
          Fatal("String exceeds line");
          return TFpcToken{};
        }
        if (text_[pos_++] == '\'') {
          if (At(pos_) != '\'') break;
          ++pos_;
        }
      }
      t.kind = TFpcToken::kString;
      return t;
    case '$':
      t.pattern = "$";
      ++pos_;
      read_digits("0123456789abcdefABCDEF");
      t.kind = TFpcToken::kInt;
      return t;
    case '%':
      t.pattern = "%";
      ++pos_;
      read_digits("01");
      t.kind = TFpcToken::kInt;
      return t;
    case '&':
      t.pattern = "&";
      ++pos_;
      read_digits("01234567");
      if (t.pattern.size() == 1) {
        t.pattern = read_word();  // &name: an escaped identifier
        t.kind = TFpcToken::kId;
      } else {
        t.kind = TFpcToken::kInt;
      }
      return t;
    case '.':
      ++pos_;
      t.kind = TFpcToken::kPoint;
      return t;
    case ',':
      ++pos_;
      t.kind = TFpcToken::kComma;
      return t;
    case '(':
      ++pos_;
      t.kind = TFpcToken::kLParen;
      return t;
    case ')':
      ++pos_;
      t.kind = TFpcToken::kRParen;
      return t;
    case '[':
      ++pos_;
      t.kind = TFpcToken::kLBracket;
      return t;
    case ']':
      ++pos_;
      t.kind = TFpcToken::kRBracket;
      return t;
    case '}':
      return t;  // the end of the comment, never read past
    default:
      break;
  }
  const char* const kSymbols[] = {"<>", "<=", ">=", "+", "-",
                                  "*",  "/",  "=",  "<", ">"};
  const TFpcOp kSymbolOps[] = {TFpcOp::kNe,    TFpcOp::kLte,   TFpcOp::kGte,
                               TFpcOp::kPlus,  TFpcOp::kMinus, TFpcOp::kStar,
                               TFpcOp::kSlash, TFpcOp::kEq,    TFpcOp::kLt,
                               TFpcOp::kGt};
  for (size_t k = 0; k < std::size(kSymbols); ++k) {
    const std::string_view s = kSymbols[k];
    if (text_.substr(pos_, s.size()) == s) {
      pos_ += s.size();
      t.kind = TFpcToken::kOp;
      t.op = kSymbolOps[k];
      return t;
    }
  }
  IllegalChar(c);
  return TFpcToken{};
}

void TFpcScanner::IllegalChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown = u >= 32 ? "\"'" + std::string(1, c) + "'\""
                              : "\"#" + std::to_string(u) + "\"";
  Fatal("illegal character " + shown + " ($" + kHex[u >> 4] + kHex[u & 15] +
        ")");
}

void TFpcScanner::Fatal(const std::string& message) {
  report_->Fail(message);
  fatal_ = true;
}

}  // namespace tarnwick
