// fpc 3.2.2's reading of {$IF} expressions, after scanner.pas's
// preproc_comp_expr and texprvalue: the same precedence levels, the same
// short circuit (the other side is read but not evaluated), the same types
// and the same messages where fpc rejects the text.
#include <bitset>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "pascal/expression.h"
#include "pascal/lexer.h"
#include "pascal/modes.h"
#include "pascal/switches.h"

namespace tarnwick {

namespace {

constexpr int kMaxMacroNesting = 16;  // scanner.pas's max_macro_nesting
constexpr int kMaxDepth = 200;        // against a stack overflow

enum class TOp {
  kNone,
  kEq,
  kNe,
  kLt,
  kGt,
  kLte,
  kGte,
  kIn,  // comparisons
  kPlus,
  kMinus,
  kOr,
  kXor,  // additions
  kStar,
  kSlash,
  kAnd,
  kDiv,
  kMod,
  kShl,
  kShr  // multiplications
};

int Level(TOp op) {
  if (op == TOp::kNone) return -1;
  if (op <= TOp::kIn) return 0;
  if (op <= TOp::kXor) return 1;
  return 2;
}

const char* OpName(TOp op) {
  switch (op) {
    case TOp::kOr:
      return "OR";
    case TOp::kXor:
      return "XOR";
    case TOp::kAnd:
      return "AND";
    case TOp::kIn:
      return "IN";
    default:
      return "";
  }
}

struct TTok {
  enum TKind {
    kId,
    kInt,
    kReal,
    kString,
    kOp,
    kLParen,
    kRParen,
    kLBracket,
    kRBracket,
    kComma,
    kPoint,
    kEnd
  } kind = kEnd;
  TOp op = TOp::kNone;
  std::string pattern;  // identifiers upper-cased, numbers as written
};

using TInt = __int128;  // fpc's Tconstexprint spans int64 and qword
constexpr TInt kMinInt = -(TInt{1} << 63);
constexpr TInt kMaxInt = (TInt{1} << 64) - 1;

struct TVal {
  enum TKind { kError, kUnknown, kBool, kInt, kReal, kText, kSet };
  TKind kind = kError;
  TInt i = 0;  // kBool: 0 or 1
  long double r = 0;
  std::string s;
  std::bitset<256> set;
};

TVal Error() { return TVal{}; }
TVal Unknown() {
  TVal v;
  v.kind = TVal::kUnknown;
  return v;
}
TVal Bool(bool b) {
  TVal v;
  v.kind = TVal::kBool;
  v.i = b;
  return v;
}
TVal Text(std::string s) {
  TVal v;
  v.kind = TVal::kText;
  v.s = std::move(s);
  return v;
}
TVal Int(TInt i) {
  // Out of fpc's range the value overflowed: fpc's result is undefined.
  if (i < kMinInt || i > kMaxInt) return Unknown();
  TVal v;
  v.kind = TVal::kInt;
  v.i = i;
  return v;
}
TVal Real(long double r) {
  TVal v;
  v.kind = TVal::kReal;
  v.r = r;
  return v;
}

bool IsOrdinal(const TVal& v) {
  return v.kind == TVal::kBool || v.kind == TVal::kInt;
}
bool IsNumeric(const TVal& v) { return IsOrdinal(v) || v.kind == TVal::kReal; }
bool IsBoolean(const TVal& v) {
  return v.kind == TVal::kBool ||
         (v.kind == TVal::kInt && (v.i == 0 || v.i == 1));
}
long double AsReal(const TVal& v) {
  return v.kind == TVal::kReal ? v.r : static_cast<long double>(v.i);
}

const char* TypeName(const TVal& v) {
  switch (v.kind) {
    case TVal::kBool:
      return "Boolean";
    case TVal::kInt:
      return "Int64";
    case TVal::kReal:
      return "Extended";
    case TVal::kText:
      return "AnsiString";
    case TVal::kSet:
      return "Set";
    default:
      return "<erroneous type>";
  }
}

bool ParseReal(std::string_view text, long double* value) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::string digits(text.substr(at));
  if (digits.empty()) return false;
  char* end = nullptr;
  *value = std::strtold(digits.c_str(), &end);
  // Val takes decimal digits only: no hexadecimal floats, no inf or nan.
  for (char c : digits) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
          c == '+' || c == '-'))
      return false;
  }
  return end == digits.c_str() + digits.size();
}

// try_parse_number: an Int64, else a QWord, else a real.
TVal ParseNumber(std::string_view text, bool* ok) {
  *ok = true;
  int64_t i;
  if (FpcValInteger(text, &i)) return Int(i);
  long double r;
  if (ParseReal(text, &r)) return Real(r);
  *ok = false;
  return Error();
}

class TFpcParser {
 public:
  TFpcParser(std::string_view text, const TFpcConditionContext& context)
      : text_(text), context_(context) {
    if (context_.dialect) modeswitches_ = context_.dialect->modeswitches;
    if (modeswitches_ == 0) modeswitches_ = Ms(kMsFpc);
    mac_ = (modeswitches_ & Ms(kMsMac)) != 0;
    tok_ = Scan();
  }

  TFpcCondition Run() {
    TVal v = SubExpression(0, true, 0);
    TFpcCondition result;
    if (fatal_) {
      result.value = TCondition::kFalse;
    } else if (v.kind == TVal::kUnknown) {
      result.value = TCondition::kUnknown;
    } else if (IsBoolean(v)) {
      result.value = v.i != 0 ? TCondition::kTrue : TCondition::kFalse;
    } else {
      TypeError("Boolean", v, "IF or ELSEIF");
      result.value = TCondition::kFalse;
    }
    result.error = error_;
    result.compared_strings = compared_strings_;
    return result;
  }

 private:
  void Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
  }
  void TypeError(const char* wanted, const TVal& got, const char* place) {
    Fail(std::string("Compile time expression: Wanted ") + wanted +
         " but got " + TypeName(got) + " at " + place);
  }
  void Fatal(const std::string& message) {
    Fail(message);
    fatal_ = true;
  }

  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // readpreproc.
  TTok Scan() {
    TTok t;
    if (fatal_) return t;
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' ||
            (text_[pos_] >= '\t' && text_[pos_] <= '\r') ||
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
      while (pos_ < text_.size() &&
             std::strchr(allowed, text_[pos_]) != nullptr)
        t.pattern += text_[pos_++];
    };
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') {
      t.pattern = read_word();
      t.kind = TTok::kId;
      static const struct {
        const char* word;
        TOp op;
      } kOps[] = {{"AND", TOp::kAnd}, {"OR", TOp::kOr},   {"XOR", TOp::kXor},
                  {"DIV", TOp::kDiv}, {"MOD", TOp::kMod}, {"SHL", TOp::kShl},
                  {"SHR", TOp::kShr}, {"IN", TOp::kIn}};
      for (const auto& o : kOps) {
        if (t.pattern == o.word && IsKeyword(t.pattern, modeswitches_)) {
          t.kind = TTok::kOp;
          t.op = o.op;
        }
      }
      return t;
    }
    if (c >= '0' && c <= '9') {
      read_digits("0123456789");
      t.kind = TTok::kInt;
      if (At(pos_) == '.' || At(pos_) == 'e' || At(pos_) == 'E') {
        t.kind = TTok::kReal;
        if (At(pos_) == '.') {
          ++pos_;
          if (!(At(pos_) >= '0' && At(pos_) <= '9')) {
            IllegalChar(At(pos_));
            return TTok{};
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
            return TTok{};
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
            return TTok{};
          }
          if (text_[pos_] == '\n' || text_[pos_] == '\r') {
            Fatal("String exceeds line");
            return TTok{};
          }
          if (text_[pos_++] == '\'') {
            if (At(pos_) != '\'') break;
            ++pos_;
          }
        }
        t.kind = TTok::kString;
        return t;
      case '$':
        t.pattern = "$";
        ++pos_;
        read_digits("0123456789abcdefABCDEF");
        t.kind = TTok::kInt;
        return t;
      case '%':
        t.pattern = "%";
        ++pos_;
        read_digits("01");
        t.kind = TTok::kInt;
        return t;
      case '&':
        t.pattern = "&";
        ++pos_;
        read_digits("01234567");
        if (t.pattern.size() == 1) {
          t.pattern = read_word();  // &name: an escaped identifier
          t.kind = TTok::kId;
        } else {
          t.kind = TTok::kInt;
        }
        return t;
      case '.':
        ++pos_;
        t.kind = TTok::kPoint;
        return t;
      case ',':
        ++pos_;
        t.kind = TTok::kComma;
        return t;
      case '(':
        ++pos_;
        t.kind = TTok::kLParen;
        return t;
      case ')':
        ++pos_;
        t.kind = TTok::kRParen;
        return t;
      case '[':
        ++pos_;
        t.kind = TTok::kLBracket;
        return t;
      case ']':
        ++pos_;
        t.kind = TTok::kRBracket;
        return t;
      case '}':
        return t;  // the end of the comment, never read past
      default:
        break;
    }
    const char* const kSymbols[] = {"<>", "<=", ">=", "+", "-",
                                    "*",  "/",  "=",  "<", ">"};
    const TOp kSymbolOps[] = {TOp::kNe,    TOp::kLte,  TOp::kGte,   TOp::kPlus,
                              TOp::kMinus, TOp::kStar, TOp::kSlash, TOp::kEq,
                              TOp::kLt,    TOp::kGt};
    for (size_t k = 0; k < std::size(kSymbols); ++k) {
      const std::string_view s = kSymbols[k];
      if (text_.substr(pos_, s.size()) == s) {
        pos_ += s.size();
        t.kind = TTok::kOp;
        t.op = kSymbolOps[k];
        return t;
      }
    }
    IllegalChar(c);
    return TTok{};
  }

  void IllegalChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown = u >= 32 ? "\"'" + std::string(1, c) + "'\""
                                : "\"#" + std::to_string(u) + "\"";
    Fatal("illegal character " + shown + " ($" + kHex[u >> 4] + kHex[u & 15] +
          ")");
  }

  // preproc_consume: a wrong token is an error, and is stepped over all
  // the same.
  void Consume(TTok::TKind kind) {
    if (tok_.kind != kind)
      Fail(
          "Syntax error while parsing a conditional "
          "compiling expression");
    tok_ = Scan();
  }
  bool IsId(const char* word) const {
    return tok_.kind == TTok::kId && tok_.pattern == word;
  }
  void ExprError() { Fail("Evaluating a conditional compiling expression"); }

  TVal SubExpression(int level, bool eval, int depth) {
    if (depth > kMaxDepth) {
      Fatal("expression nested too deeply");
      return Error();
    }
    TVal result = level == 3 ? Factor(eval, depth)
                             : SubExpression(level + 1, eval, depth);
    while (tok_.kind == TTok::kOp && Level(tok_.op) == level) {
      const TOp op = tok_.op;
      tok_ = Scan();
      auto right = [&](bool e) {
        return level == 2 ? Factor(e, depth)
                          : SubExpression(level + 1, e, depth);
      };
      if (eval && (op == TOp::kOr || op == TOp::kAnd) && IsBoolean(result) &&
          (result.i != 0) == (op == TOp::kOr)) {
        right(false);  // the short circuit: read, not evaluated
        result = Bool(op == TOp::kOr);
      } else if (eval && (op == TOp::kOr || op == TOp::kAnd) &&
                 result.kind == TVal::kUnknown) {
        // Either way round, a right side that would stop the circuit
        // decides alone.
        TVal r = right(true);
        result = IsBoolean(r) && (r.i != 0) == (op == TOp::kOr)
                     ? Bool(op == TOp::kOr)
                     : Unknown();
      } else {
        TVal r = right(eval);
        result = eval ? Evaluate(result, r, op) : Bool(false);
      }
    }
    return result;
  }

  TVal Logical(const TVal& l, const TVal& r, TOp op) {
    auto apply = [op](TInt a, TInt b) -> TInt {
      return op == TOp::kOr ? (a | b) : op == TOp::kAnd ? (a & b) : (a ^ b);
    };
    if (IsBoolean(l)) {
      if (IsBoolean(r)) return Bool(apply(l.i != 0, r.i != 0) != 0);
      if (r.kind == TVal::kUnknown) return Unknown();
      TypeError("Boolean", r, OpName(op));
      return Error();
    }
    if (IsOrdinal(l)) {
      if (IsOrdinal(r)) return Int(apply(l.i, r.i));
      if (r.kind == TVal::kUnknown) return Unknown();
      TypeError("Ordinal", r, OpName(op));
      return Error();
    }
    TypeError("Boolean", l, OpName(op));
    return Error();
  }

  // texprvalue.evaluate.
  TVal Evaluate(const TVal& l, const TVal& r, TOp op) {
    if (l.kind == TVal::kError || r.kind == TVal::kError) return Error();
    if (l.kind == TVal::kUnknown || r.kind == TVal::kUnknown) return Unknown();
    if (op == TOp::kIn) {
      if (r.kind != TVal::kSet) {
        TypeError("Set", r, "IN");
        return Error();
      }
      if (!IsOrdinal(l)) {
        TypeError("Ordinal", l, "IN");
        return Error();
      }
      return Bool(l.i >= 0 && l.i < 256 &&
                  r.set.test(static_cast<size_t>(l.i)));
    }
    if (op == TOp::kOr || op == TOp::kXor || op == TOp::kAnd)
      return Logical(l, r, op);
    if (!((IsNumeric(l) && IsNumeric(r)) ||
          (l.kind == TVal::kText && r.kind == TVal::kText))) {
      Fail(std::string("Incompatible types: got \"") + TypeName(l) +
           "\" expected \"" + TypeName(r) + "\"");
      return Error();
    }
    if (IsOrdinal(l) && IsOrdinal(r)) {
      const TInt a = l.i, b = r.i;
      switch (op) {
        case TOp::kEq:
          return Bool(a == b);
        case TOp::kNe:
          return Bool(a != b);
        case TOp::kLt:
          return Bool(a < b);
        case TOp::kGt:
          return Bool(a > b);
        case TOp::kGte:
          return Bool(a >= b);
        case TOp::kLte:
          return Bool(a <= b);
        case TOp::kPlus:
          return Int(a + b);
        case TOp::kMinus:
          return Int(a - b);
        case TOp::kStar:
          return Int(a * b);
        case TOp::kSlash:
          return b == 0 ? Unknown() : Real(static_cast<long double>(a) / b);
        case TOp::kDiv:
          return b == 0 ? Unknown() : Int(a / b);
        case TOp::kMod:
          return b == 0 ? Unknown() : Int(a % b);
        case TOp::kShl:
        case TOp::kShr: {
          // Shifts of the 64-bit value, as the target's shift takes it.
          const unsigned n =
              static_cast<unsigned>(static_cast<uint64_t>(b) & 63);
          const uint64_t u = static_cast<uint64_t>(a);
          const uint64_t s = op == TOp::kShl ? u << n : u >> n;
          return Int(a > INT64_MAX ? TInt{s} : TInt{static_cast<int64_t>(s)});
        }
        default:
          break;
      }
    } else if (IsNumeric(l) && IsNumeric(r)) {
      const long double a = AsReal(l), b = AsReal(r);
      switch (op) {
        case TOp::kEq:
          return Bool(a == b);
        case TOp::kNe:
          return Bool(a != b);
        case TOp::kLt:
          return Bool(a < b);
        case TOp::kGt:
          return Bool(a > b);
        case TOp::kGte:
          return Bool(a >= b);
        case TOp::kLte:
          return Bool(a <= b);
        case TOp::kPlus:
          return Real(a + b);
        case TOp::kMinus:
          return Real(a - b);
        case TOp::kStar:
          return Real(a * b);
        case TOp::kSlash:
          return b == 0 ? Unknown() : Real(a / b);
        default:
          break;
      }
    } else {
      compared_strings_ = true;
      // ShortString order: bytes, then length.
      const int order = l.s.compare(r.s);
      switch (op) {
        case TOp::kEq:
          return Bool(order == 0);
        case TOp::kNe:
          return Bool(order != 0);
        case TOp::kLt:
          return Bool(order < 0);
        case TOp::kGt:
          return Bool(order > 0);
        case TOp::kGte:
          return Bool(order >= 0);
        case TOp::kLte:
          return Bool(order <= 0);
        case TOp::kPlus:
          return Text(l.s + r.s);
        default:
          break;
      }
    }
    Fail("Illegal expression");
    return Error();
  }

  // preproc_substitutedtoken: a macro's value, substituted again while it
  // names a macro, upper-cased; a number, TRUE or FALSE, or else text.
  TVal Substituted(std::string search, bool* was_macro) {
    *was_macro = false;
    const TDefines* defines = context_.defines;
    bool stopped_at_macro = false;
    int count = 0;
    for (;;) {
      const bool defined = defines && defines->IsDefined(search);
      if (++count > kMaxMacroNesting) {
        stopped_at_macro = defined;
        break;  // fpc warns and takes the text as it stands
      }
      if (!defined) break;
      if (count == 1) *was_macro = true;
      const std::string* body = defines->Body(search);
      if (body == nullptr) {
        Fail("Macro or compile time variable \"" + search +
             "\" does not have any value");
        stopped_at_macro = true;
        break;
      }
      search = UpperAscii(std::string_view(*body).substr(0, 255));
    }
    bool ok;
    TVal number = ParseNumber(search, &ok);
    if (ok) return number;
    if (stopped_at_macro && search == "FALSE") return Bool(false);
    if (stopped_at_macro && search == "TRUE") return Bool(true);
    if (mac_ && count == 1 && !*was_macro)
      Fail("Macro or compile time variable \"" + search + "\" is not defined");
    return Text(search);
  }

  // "(" NAME ")" after sizeof, high, declared and the like: the symbol
  // table's business, unknown here.
  TVal SymbolFunction(bool eval, bool allow_generic) {
    tok_ = Scan();
    if (tok_.kind == TTok::kLParen) {
      tok_ = Scan();
    } else {
      ExprError();
    }
    if (tok_.kind == TTok::kId) {
      tok_ = Scan();
      while (tok_.kind == TTok::kPoint) {  // Unit.Name, Type.Field
        tok_ = Scan();
        if (tok_.kind == TTok::kId) tok_ = Scan();
      }
      if (allow_generic && tok_.kind == TTok::kOp &&
          (tok_.op == TOp::kLt || tok_.op == TOp::kNe)) {
        const bool closed = tok_.op == TOp::kNe;
        tok_ = Scan();
        while (!closed && tok_.kind == TTok::kComma) tok_ = Scan();
        if (!closed) {
          if (tok_.kind == TTok::kOp && tok_.op == TOp::kGt) {
            tok_ = Scan();
          } else {
            ExprError();
          }
        }
      }
    } else {
      ExprError();
    }
    if (tok_.kind == TTok::kRParen) {
      tok_ = Scan();
    } else {
      ExprError();
    }
    return eval ? Unknown() : Bool(false);
  }

  TVal Factor(bool eval, int depth) {
    if (depth > kMaxDepth) {
      Fatal("expression nested too deeply");
      return Error();
    }
    switch (tok_.kind) {
      case TTok::kId:
        return Identifier(eval, depth);
      case TTok::kLParen: {
        tok_ = Scan();
        TVal v = SubExpression(0, eval, depth + 1);
        Consume(TTok::kRParen);
        return v;
      }
      case TTok::kLBracket: {
        tok_ = Scan();
        TVal set;
        set.kind = TVal::kSet;
        while (tok_.kind == TTok::kId || tok_.kind == TTok::kInt) {
          TVal e = Factor(eval, depth + 1);
          if (e.kind == TVal::kUnknown) set.kind = TVal::kUnknown;
          if (IsOrdinal(e) && e.i >= 0 && e.i < 256)
            set.set.set(static_cast<size_t>(e.i));
          if (tok_.kind == TTok::kComma) tok_ = Scan();
        }
        Consume(TTok::kRBracket);
        return set;
      }
      case TTok::kInt: {
        bool ok;
        TVal v = ParseNumber(tok_.pattern, &ok);
        if (!ok || v.kind != TVal::kInt) {
          Fail("Invalid integer expression");
          v = Int(1);
        }
        tok_ = Scan();
        return v;
      }
      case TTok::kReal: {
        long double r = 1;
        if (!ParseReal(tok_.pattern, &r)) Fail("Error in real constant");
        tok_ = Scan();
        return Real(r);
      }
      case TTok::kString:
        tok_ = Scan();
        if (!context_.last_string_known) return Unknown();
        return Text(std::string(context_.last_string));
      default:
        ExprError();  // the token stays: the caller's loop ends on it
        return Error();
    }
  }

  TVal Identifier(bool eval, int depth) {
    const std::string name = tok_.pattern;
    if (mac_ && name == "UNDEFINED") {
      // Mode macpas's undefined takes its name without parentheses.
      tok_ = Scan();
      if (tok_.kind != TTok::kId) {
        ExprError();
        return Error();
      }
      const bool defined =
          context_.defines && context_.defines->IsDefined(tok_.pattern);
      tok_ = Scan();
      return Bool(!defined);
    }
    if (name == "DEFINED") {
      tok_ = Scan();
      bool paren = false;
      if (tok_.kind == TTok::kLParen) {
        tok_ = Scan();
        paren = true;
      } else if (!mac_) {
        ExprError();
      }
      TVal v = Error();
      if (tok_.kind == TTok::kId) {
        const bool defined =
            context_.defines && context_.defines->IsDefined(tok_.pattern);
        v = Bool(defined);
        tok_ = Scan();
      } else {
        ExprError();
      }
      if (paren) {
        if (tok_.kind == TTok::kRParen) {
          tok_ = Scan();
        } else {
          ExprError();
        }
      }
      return v;
    }
    if (mac_ && name == "OPTION") {
      tok_ = Scan();
      if (tok_.kind == TTok::kLParen) {
        tok_ = Scan();
      } else {
        ExprError();
      }
      TVal v = Error();
      if (tok_.kind == TTok::kId && tok_.pattern.size() == 1 &&
          context_.dialect) {
        v = Bool(SwitchHolds(tok_.pattern[0], '+', *context_.dialect));
      } else {
        ExprError();
      }
      tok_ = Scan();
      if (tok_.kind == TTok::kRParen) {
        tok_ = Scan();
      } else {
        ExprError();
      }
      return v;
    }
    if (name == "SIZEOF" || name == "HIGH") return SymbolFunction(eval, false);
    if (name == "DECLARED") return SymbolFunction(eval, true);
    if (name == "ORD") {
      tok_ = Scan();
      if (tok_.kind == TTok::kLParen) {
        tok_ = Scan();
      } else {
        Fail("Syntax error while parsing a conditional compiling expression");
      }
      TVal e = Factor(eval, depth + 1);
      TVal v = Int(0);
      if (eval && e.kind == TVal::kUnknown) {
        v = Unknown();
      } else if (eval && IsOrdinal(e)) {
        v = Int(static_cast<int32_t>(static_cast<uint32_t>(e.i)));
      } else if (eval) {
        TypeError("Ordinal", e, "ORD");
      }
      if (tok_.kind == TTok::kRParen) {
        tok_ = Scan();
      } else {
        ExprError();
      }
      return v;
    }
    if (name == "NOT") {
      tok_ = Scan();
      TVal e = Factor(eval, depth + 1);
      if (!eval) return Bool(false);
      if (e.kind == TVal::kUnknown || e.kind == TVal::kError) return e;
      if (IsBoolean(e)) return Bool(e.i == 0);
      if (IsOrdinal(e)) return Int(~static_cast<int64_t>(e.i));
      TypeError("Boolean", e, "NOT");
      return Error();
    }
    if (name == "TRUE" || name == "FALSE") {
      tok_ = Scan();
      return Bool(name == "TRUE");
    }
    tok_ = Scan();
    if (!eval) {
      // An identifier's parameters are read, not evaluated.
      if (tok_.kind == TTok::kLParen) {
        tok_ = Scan();
        Factor(false, depth + 1);
        if (tok_.kind == TTok::kRParen) {
          tok_ = Scan();
        } else {
          ExprError();
        }
      }
      return Bool(false);
    }
    bool was_macro;
    TVal v = Substituted(name, &was_macro);
    // A name that is no macro may be a constant of the program, which fpc
    // would look up.
    if (v.kind == TVal::kText && !was_macro) return Unknown();
    return v;
  }

  std::string_view text_;
  const TFpcConditionContext& context_;
  uint64_t modeswitches_ = 0;
  bool mac_ = false;
  size_t pos_ = 0;
  TTok tok_;
  std::string error_;
  bool fatal_ = false;
  bool compared_strings_ = false;
};

}  // namespace

bool FpcValInteger(std::string_view s, int64_t* value) {
  size_t at = 0;
  while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
  bool negative = false;
  if (at < s.size() && (s[at] == '-' || s[at] == '+')) {
    negative = s[at] == '-';
    ++at;
  }
  unsigned base = 10;
  if (at < s.size()) {
    const char c = s[at];
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++at;
    } else if (c == '%') {
      base = 2;
      ++at;
    } else if (c == '&') {
      base = 8;
      ++at;
    } else if (c == '0' && at + 1 < s.size() &&
               (s[at + 1] == 'x' || s[at + 1] == 'X')) {
      base = 16;
      at += 2;
    }
  }
  if (at >= s.size()) return false;
  const uint64_t max_new =
      base == 10 ? static_cast<uint64_t>(INT64_MAX) + negative : UINT64_MAX;
  uint64_t temp = 0;
  for (; at < s.size(); ++at) {
    const char c = s[at];
    unsigned u = 16;
    if (c >= '0' && c <= '9') u = static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') u = static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') u = static_cast<unsigned>(c - 'a' + 10);
    if (u >= base || temp > UINT64_MAX / base || temp * base > max_new - u)
      return false;
    temp = temp * base + u;
  }
  *value =
      negative ? static_cast<int64_t>(0 - temp) : static_cast<int64_t>(temp);
  return true;
}

TFpcCondition EvaluateFpcCondition(std::string_view expression,
                                   const TFpcConditionContext& context) {
  return TFpcParser(expression, context).Run();
}

}  // namespace tarnwick
