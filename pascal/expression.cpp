#include "pascal/expression.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pascal/lexer.h"

namespace tarnwick {

namespace {

// Deeper nesting than this is no expression anyone writes; it stops the
// descent before the stack runs out.
constexpr int kMaxDepth = 200;

struct TValue {
  enum TKind { kUnknown, kBool, kInt, kText } kind = kUnknown;
  bool b = false;
  int64_t i = 0;
  std::string s;
};

TValue Unknown() { return TValue{}; }
TValue Bool(bool b) {
  TValue v;
  v.kind = TValue::kBool;
  v.b = b;
  return v;
}
TValue Int(int64_t i) {
  TValue v;
  v.kind = TValue::kInt;
  v.i = i;
  return v;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int base = 10;
  size_t at = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    at = 1;
  }
  if (at < text.size() && text[at] == '$')
    base = 16, ++at;
  else if (at < text.size() && text[at] == '%')
    base = 2, ++at;
  else if (at < text.size() && text[at] == '&')
    base = 8, ++at;
  if (at >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; at < text.size(); ++at) {
    char c = text[at];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c == '_')
      continue;
    else
      return std::nullopt;
    if (digit >= base) return std::nullopt;
    if (value > (UINT64_MAX - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  int64_t result = static_cast<int64_t>(value);
  return negative ? static_cast<int64_t>(0 - value) : result;
}

class TParser {
 public:
  TParser(std::string_view text, const TDefines& defines)
      : lexer_(text), defines_(defines) {
    lexer_.SetQuiet(true);
    for (;;) {
      TToken t = lexer_.Next();
      if (t.kind == TTokenKind::kComment) continue;
      tokens_.push_back(t);
      if (t.kind == TTokenKind::kEnd) break;
    }
  }

  TValue Parse() {
    TValue v = Expression(0);
    if (Current().kind != TTokenKind::kEnd || !lexer_.Issues().empty() ||
        malformed_)
      return Unknown();
    return v;
  }

 private:
  const TToken& Current() const { return tokens_[at_]; }
  bool IsWord(std::string_view word) const {
    return Current().kind == TTokenKind::kIdent &&
           SameWord(Current().text, word);
  }
  bool IsSymbol(std::string_view symbol) const {
    return Current().kind == TTokenKind::kSymbol && Current().text == symbol;
  }
  void Skip() {
    if (Current().kind != TTokenKind::kEnd) ++at_;
  }

  TValue Expression(int depth) {
    TValue left = Simple(depth);
    static const char* const kRelations[] = {"=", "<>", "<", ">", "<=", ">="};
    for (const char* op : kRelations) {
      if (!IsSymbol(op)) continue;
      Skip();
      TValue right = Simple(depth);
      return Compare(op, left, right);
    }
    return left;
  }

  // The short circuit: one side equal to `value` decides an `or` (true)
  // or an `and` (false) whatever the other side, known or not.
  static bool Decides(const TValue& a, const TValue& b, bool value) {
    auto is = [&](const TValue& v) {
      return v.kind == TValue::kBool && v.b == value;
    };
    auto may_be_bool = [](const TValue& v) {
      return v.kind == TValue::kBool || v.kind == TValue::kUnknown;
    };
    return (is(a) || is(b)) && may_be_bool(a) && may_be_bool(b);
  }

  static TValue Compare(std::string_view op, const TValue& a, const TValue& b) {
    int order;
    if (a.kind == TValue::kInt && b.kind == TValue::kInt) {
      order = a.i < b.i ? -1 : a.i > b.i;
    } else if (a.kind == TValue::kText && b.kind == TValue::kText) {
      order = a.s.compare(b.s);
      order = order < 0 ? -1 : order > 0;
    } else if (a.kind == TValue::kBool && b.kind == TValue::kBool) {
      order = a.b == b.b ? 0 : (a.b ? 1 : -1);
    } else {
      return Unknown();
    }
    if (op == "=") return Bool(order == 0);
    if (op == "<>") return Bool(order != 0);
    if (op == "<") return Bool(order < 0);
    if (op == ">") return Bool(order > 0);
    if (op == "<=") return Bool(order <= 0);
    return Bool(order >= 0);
  }

  TValue Simple(int depth) {
    TValue left = Term(depth);
    for (;;) {
      if (IsSymbol("+") || IsSymbol("-")) {
        const bool plus = IsSymbol("+");
        Skip();
        TValue right = Term(depth);
        if (left.kind == TValue::kInt && right.kind == TValue::kInt) {
          left =
              Int(plus ? static_cast<int64_t>(static_cast<uint64_t>(left.i) +
                                              static_cast<uint64_t>(right.i))
                       : static_cast<int64_t>(static_cast<uint64_t>(left.i) -
                                              static_cast<uint64_t>(right.i)));
        } else if (plus && left.kind == TValue::kText &&
                   right.kind == TValue::kText) {
          left.s += right.s;
        } else {
          left = Unknown();
        }
      } else if (IsWord("or") || IsWord("xor")) {
        const bool is_or = IsWord("or");
        Skip();
        TValue right = Term(depth);
        if (is_or && Decides(left, right, true)) {
          left = Bool(true);
        } else if (left.kind == TValue::kBool && right.kind == TValue::kBool) {
          left = Bool(is_or ? (left.b || right.b) : (left.b != right.b));
        } else if (left.kind == TValue::kInt && right.kind == TValue::kInt) {
          left = Int(is_or ? (left.i | right.i) : (left.i ^ right.i));
        } else {
          left = Unknown();
        }
      } else {
        return left;
      }
    }
  }

  TValue Term(int depth) {
    TValue left = Factor(depth);
    for (;;) {
      if (IsWord("and")) {
        Skip();
        TValue right = Factor(depth);
        if (Decides(left, right, false)) {
          left = Bool(false);
        } else if (left.kind == TValue::kBool && right.kind == TValue::kBool) {
          left = Bool(left.b && right.b);
        } else if (left.kind == TValue::kInt && right.kind == TValue::kInt) {
          left = Int(left.i & right.i);
        } else {
          left = Unknown();
        }
      } else if (IsSymbol("*") || IsWord("div") || IsWord("mod") ||
                 IsWord("shl") || IsWord("shr")) {
        std::string op = UpperAscii(Current().text);
        Skip();
        TValue right = Factor(depth);
        if (left.kind != TValue::kInt || right.kind != TValue::kInt) {
          left = Unknown();
        } else if (op == "*") {
          left = Int(static_cast<int64_t>(static_cast<uint64_t>(left.i) *
                                          static_cast<uint64_t>(right.i)));
        } else if (op == "SHL" || op == "SHR") {
          if (right.i < 0 || right.i > 63) {
            left = Unknown();
          } else {
            uint64_t u = static_cast<uint64_t>(left.i);
            left = Int(static_cast<int64_t>(op == "SHL" ? u << right.i
                                                        : u >> right.i));
          }
        } else if (right.i == 0 || (left.i == INT64_MIN && right.i == -1)) {
          left = Unknown();
        } else {
          left = Int(op == "DIV" ? left.i / right.i : left.i % right.i);
        }
      } else {
        return left;
      }
    }
  }

  // defined(X), undefined(X), also written without the parentheses.
  TValue DefinedTest(bool want_defined) {
    Skip();
    const bool paren = IsSymbol("(");
    if (paren) Skip();
    if (Current().kind != TTokenKind::kIdent) {
      malformed_ = true;
      return Unknown();
    }
    std::string name(Current().text);
    Skip();
    while (IsSymbol(".")) {  // a dotted name is one symbol
      Skip();
      if (Current().kind != TTokenKind::kIdent) return Unknown();
      name += '.';
      name += Current().text;
      Skip();
    }
    if (paren) {
      if (!IsSymbol(")")) {
        malformed_ = true;
        return Unknown();
      }
      Skip();
    }
    return Bool(defines_.IsDefined(name) == want_defined);
  }

  TValue MacroValue(std::string_view name) {
    const std::string* value = defines_.Value(name);
    if (value == nullptr) {
      if (SameWord(name, "true")) return Bool(true);
      if (SameWord(name, "false")) return Bool(false);
      return Unknown();  // a constant of the program, or nothing
    }
    std::string_view v = *value;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
      v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
      v.remove_suffix(1);
    if (std::optional<int64_t> n = ParseInteger(v)) return Int(*n);
    if (SameWord(v, "true")) return Bool(true);
    if (SameWord(v, "false")) return Bool(false);
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') {
      TValue t;
      t.kind = TValue::kText;
      t.s = std::string(v.substr(1, v.size() - 2));
      return t;
    }
    return Unknown();
  }

  TValue Factor(int depth) {
    if (depth > kMaxDepth) {
      at_ = tokens_.size() - 1;  // give up on the rest
      malformed_ = true;
      return Unknown();
    }
    const TToken& t = Current();
    if (t.kind == TTokenKind::kSymbol && t.text == "(") {
      Skip();
      TValue v = Expression(depth + 1);
      if (!IsSymbol(")")) {
        malformed_ = true;
        return Unknown();
      }
      Skip();
      return v;
    }
    if (IsWord("not")) {
      Skip();
      TValue v = Factor(depth + 1);
      if (v.kind == TValue::kBool) return Bool(!v.b);
      if (v.kind == TValue::kInt) return Int(~v.i);
      return Unknown();
    }
    if (IsSymbol("-")) {
      Skip();
      TValue v = Factor(depth + 1);
      if (v.kind != TValue::kInt) return Unknown();
      return Int(static_cast<int64_t>(0 - static_cast<uint64_t>(v.i)));
    }
    if (IsWord("defined")) return DefinedTest(true);
    if (IsWord("undefined")) return DefinedTest(false);
    if (t.kind == TTokenKind::kNumber) {
      std::optional<int64_t> n = ParseInteger(t.text);
      Skip();
      return n ? Int(*n) : Unknown();
    }
    if (t.kind == TTokenKind::kString) {
      TValue v;
      if (t.text.size() < 2 || t.text.front() != '\'' ||
          t.text.back() != '\'' ||
          t.text.substr(1, t.text.size() - 2).find('\'') !=
              std::string_view::npos) {
        Skip();
        return Unknown();
      }
      v.kind = TValue::kText;
      v.s = std::string(t.text.substr(1, t.text.size() - 2));
      Skip();
      return v;
    }
    if (t.kind == TTokenKind::kIdent) {
      std::string_view name = t.text;
      Skip();
      if (IsSymbol("(")) {
        // declared(X), sizeof(T), option(X)...: the symbol table's business.
        int open = 0;
        do {
          if (IsSymbol("(")) ++open;
          if (IsSymbol(")")) --open;
          Skip();
        } while (open > 0 && Current().kind != TTokenKind::kEnd);
        return Unknown();
      }
      return MacroValue(name);
    }
    Skip();
    malformed_ = true;
    return Unknown();
  }

  TLexer lexer_;
  const TDefines& defines_;
  std::vector<TToken> tokens_;
  size_t at_ = 0;
  bool malformed_ = false;  // no expression, whatever the symbols hold
};

}  // namespace

TCondition EvaluateCondition(std::string_view expression,
                             const TDefines& defines) {
  TParser parser(expression, defines);
  TValue v = parser.Parse();
  if (v.kind == TValue::kBool)
    return v.b ? TCondition::kTrue : TCondition::kFalse;
  if (v.kind == TValue::kInt)
    return v.i != 0 ? TCondition::kTrue : TCondition::kFalse;
  return TCondition::kUnknown;
}

}  // namespace tarnwick
