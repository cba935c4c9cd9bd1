#include "project/lazarus_script.h"

#include <algorithm>

#include "platform/upcase.h"

namespace tarnwick {

namespace {

using TValue = TLazScriptValue;
using TKind = TLazScriptValue::TKind;

// Deeper nesting than this in one script is an error, not a crash.
constexpr int kMaxDepth = 1000;

bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

TValue Bool(bool b) { return TValue::Number(b ? 1 : 0); }

bool IsTrue(const TValue& v) {
  switch (v.kind) {
    case TKind::kNone:
      return true;
    case TKind::kString:
      return v.text != "0";
    case TKind::kNumber:
      return v.number != 0;
  }
  return true;
}

TValue Add(const TValue& sum, const TValue& add) {
  if (sum.kind == TKind::kNone) return add;
  if (add.kind == TKind::kNone) return sum;
  if (sum.kind == TKind::kNumber && add.kind == TKind::kNumber) {
    // Wrapping, as the 64-bit integers of Lazarus' script do.
    return TValue::Number(static_cast<int64_t>(
        static_cast<uint64_t>(sum.number) + static_cast<uint64_t>(add.number)));
  }
  return TValue::String(sum.AsString() + add.AsString());
}

struct TToken {
  enum class TType { kEnd, kIdent, kString, kNumber, kSymbol, kBad };
  TType type = TType::kEnd;
  std::string text;  // the identifier, the symbol, or the string's value
  int64_t number = 0;
  size_t start = 0;
};

class TScript {
 public:
  TScript(std::string_view text, TLazScriptVars* vars,
          const TLazScriptHost& host)
      : text_(text), vars_(vars), host_(host) {
    Next();
  }

  bool Run() {
    while (ok_ && token_.type != TToken::TType::kEnd) {
      if (IsSymbol(";")) {
        Next();
      } else {
        Statement(false);
      }
    }
    return ok_;
  }

  const std::string& error() const { return error_; }
  int line() const {
    return 1 + static_cast<int>(
                   std::count(text_.begin(), text_.begin() + error_at_, '\n'));
  }

 private:
  void Fail(const std::string& what) {
    if (!ok_) return;
    ok_ = false;
    error_ = what;
    error_at_ = std::min(token_.start, text_.size());
  }

  bool IsSymbol(const char* s) const {
    return token_.type == TToken::TType::kSymbol && token_.text == s;
  }
  bool IsWord(const char* w) const {
    return token_.type == TToken::TType::kIdent && SameText(token_.text, w);
  }
  std::string Shown() const {
    if (token_.type == TToken::TType::kEnd) return "the end";
    // A bad token as written; the others as read.
    std::string_view raw = text_.substr(token_.start, pos_ - token_.start);
    return "\"" +
           (token_.type == TToken::TType::kBad ? std::string(raw)
                                               : token_.text) +
           "\"";
  }
  void Expect(const char* symbol) {
    if (!IsSymbol(symbol)) {
      Fail(std::string("\"") + symbol + "\" expected but " + Shown() +
           " found");
      return;
    }
    Next();
  }

  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (static_cast<unsigned char>(c) <= ' ') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() &&
                 text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (c == '{') {
        size_t end = text_.find('}', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else if (c == '(' && pos_ + 1 < text_.size() &&
                 text_[pos_ + 1] == '*') {
        size_t end = text_.find("*)", pos_ + 2);
        pos_ = end == std::string_view::npos ? text_.size() : end + 2;
      } else {
        return;
      }
    }
  }

  // Digits of `base` from pos_ into `*value`; false when there are none
  // or the number does not fit.
  bool Digits(int base, int64_t* value) {
    const size_t start = pos_;
    uint64_t n = 0;
    bool fits = true;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : 99;
      if (d >= base) break;
      if (n > (INT64_MAX - static_cast<uint64_t>(d)) /
                  static_cast<uint64_t>(base)) {
        fits = false;  // the rest of the digits still belong to it
      } else {
        n = n * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      }
      ++pos_;
    }
    if (pos_ == start || !fits) return false;
    *value = static_cast<int64_t>(n);
    return true;
  }

  void Next() {
    SkipBlanks();
    token_ = TToken{};
    token_.start = pos_;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      size_t end = pos_;
      while (end < text_.size() && IsIdentChar(text_[end])) ++end;
      token_.type = TToken::TType::kIdent;
      token_.text = std::string(text_.substr(pos_, end - pos_));
      pos_ = end;
      return;
    }
    if ((c >= '0' && c <= '9') || c == '$' || c == '&' || c == '%') {
      int base = c == '$' ? 16 : c == '&' ? 8 : c == '%' ? 2 : 10;
      if (base != 10) ++pos_;
      token_.type = Digits(base, &token_.number) ? TToken::TType::kNumber
                                                 : TToken::TType::kBad;
      token_.text =
          std::string(text_.substr(token_.start, pos_ - token_.start));
      return;
    }
    if (c == '\'' || c == '#') {
      // 'it''s'#10'next': one string.
      token_.type = TToken::TType::kString;
      while (pos_ < text_.size() &&
             (text_[pos_] == '\'' || text_[pos_] == '#')) {
        if (text_[pos_] == '#') {
          ++pos_;
          int64_t code = 0;
          if (!Digits(10, &code) || code > 255) {
            token_.type = TToken::TType::kBad;
            return;
          }
          token_.text += static_cast<char>(code);
          continue;
        }
        ++pos_;
        while (true) {
          if (pos_ >= text_.size() || text_[pos_] == '\n') {
            token_.type = TToken::TType::kBad;
            return;
          }
          if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              token_.text += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          token_.text += text_[pos_++];
        }
      }
      return;
    }
    token_.type = TToken::TType::kSymbol;
    for (const char* two : {":=", "+=", "<>", "<=", ">="}) {
      if (text_.substr(pos_, 2) == two) {
        token_.text = two;
        pos_ += 2;
        return;
      }
    }
    token_.text = std::string(1, c);
    ++pos_;
  }

  void Statement(bool skip) {
    if (++depth_ > kMaxDepth) Fail("nested too deep");
    if (!ok_) return;
    if (IsSymbol(";")) {
      // An empty statement.
    } else if (IsWord("begin")) {
      Next();
      while (ok_ && !IsWord("end")) {
        if (token_.type == TToken::TType::kEnd) {
          Fail("\"end\" expected but the end found");
        } else if (IsSymbol(";")) {
          Next();
        } else {
          Statement(skip);
        }
      }
      if (ok_) Next();
    } else if (IsWord("if")) {
      Next();
      bool condition = IsTrue(Expression(4));
      if (ok_ && !IsWord("then"))
        Fail("\"then\" expected but " + Shown() + " found");
      if (ok_) Next();
      Statement(skip || !condition);
      if (ok_ && IsWord("else")) {
        Next();
        Statement(skip || condition);
      }
    } else if (IsWord("undefine")) {
      Next();
      Expect("(");
      std::string name = token_.text;
      if (ok_ && token_.type != TToken::TType::kIdent)
        Fail("identifier expected but " + Shown() + " found");
      if (ok_) Next();
      Expect(")");
      if (ok_ && !skip) vars_->erase(UpperCase(name));
    } else if (token_.type == TToken::TType::kIdent && IsFunction()) {
      Primary();
    } else if (token_.type == TToken::TType::kIdent && !IsKeyword()) {
      std::string name = UpperCase(token_.text);
      Next();
      bool add = IsSymbol("+=");
      if (!add && !IsSymbol(":=")) {
        Fail("\":=\" expected but " + Shown() + " found");
        return;
      }
      Next();
      TValue value = Expression(4);
      if (ok_ && !skip) {
        TValue& slot = (*vars_)[name];
        slot = add ? Add(slot, value) : value;
      }
    } else {
      Fail("a statement expected but " + Shown() + " found");
    }
    --depth_;
  }

  bool IsKeyword() const {
    for (const char* k : {"begin", "end", "if", "then", "else", "and", "or",
                          "xor", "not", "div", "mod", "shl", "shr"}) {
      if (IsWord(k)) return true;
    }
    return false;
  }
  bool IsFunction() const {
    for (const char* f : {"defined", "undefined", "string", "integer", "int64",
                          "GetIDEValue", "GetEnv"}) {
      if (IsWord(f)) return true;
    }
    return false;
  }

  // The operator at the token and its level: 1 binds tightest; 0 for none.
  int Level(std::string* op) const {
    if (IsWord("and")) return *op = "and", 1;
    if (IsWord("or")) return *op = "or", 2;
    if (IsWord("xor")) return *op = "xor", 2;
    if (token_.type != TToken::TType::kSymbol) return 0;
    *op = token_.text;
    if (*op == "+") return 2;
    if (*op == "=" || *op == "<>" || *op == "<" || *op == ">" || *op == "<=" ||
        *op == ">=") {
      return 4;
    }
    return 0;
  }

  TValue Expression(int level) {
    if (++depth_ > kMaxDepth) Fail("nested too deep");
    TValue left = level <= 1 ? Primary() : Expression(level - 1);
    std::string op;
    for (int at = Level(&op); ok_ && at == level; at = Level(&op)) {
      Next();
      TValue right = level <= 1 ? Primary() : Expression(level - 1);
      left = Apply(op, left, right);
    }
    --depth_;
    return ok_ ? left : TValue{};
  }

  static TValue Apply(const std::string& op, const TValue& a, const TValue& b) {
    if (op == "and") return Bool(IsTrue(a) && IsTrue(b));
    if (op == "or") return Bool(IsTrue(a) || IsTrue(b));
    if (op == "xor") return Bool(IsTrue(a) != IsTrue(b));
    if (op == "+") return Add(a, b);
    // Nothing compares with nothing; numbers as numbers; else as strings.
    if (a.kind == TKind::kNone || b.kind == TKind::kNone) return Bool(false);
    int order;
    if (a.kind == TKind::kNumber && b.kind == TKind::kNumber) {
      order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    } else {
      order = a.AsString().compare(b.AsString());
      order = order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    if (op == "=") return Bool(order == 0);
    if (op == "<>") return Bool(order != 0);
    if (op == "<") return Bool(order < 0);
    if (op == ">") return Bool(order > 0);
    if (op == "<=") return Bool(order <= 0);
    return Bool(order >= 0);
  }

  TValue Primary() {
    if (!ok_) return {};
    if (++depth_ > kMaxDepth) {
      Fail("nested too deep");
      return {};
    }
    TValue value;
    if (IsWord("not")) {
      Next();
      value = Bool(!IsTrue(Primary()));
    } else if (IsSymbol("(")) {
      Next();
      value = Expression(4);
      Expect(")");
    } else if (token_.type == TToken::TType::kNumber) {
      value = TValue::Number(token_.number);
      Next();
    } else if (token_.type == TToken::TType::kString) {
      value = TValue::String(token_.text);
      Next();
    } else if (token_.type == TToken::TType::kIdent && IsFunction()) {
      value = Call();
    } else if (token_.type == TToken::TType::kIdent && !IsKeyword()) {
      auto it = vars_->find(UpperCase(token_.text));
      if (it != vars_->end()) value = it->second;
      Next();
    } else {
      Fail("a value expected but " + Shown() + " found");
    }
    --depth_;
    return value;
  }

  TValue Call() {
    const std::string name = token_.text;
    Next();
    Expect("(");
    TValue value;
    if (SameText(name, "defined") || SameText(name, "undefined")) {
      if (ok_ && token_.type != TToken::TType::kIdent)
        Fail("identifier expected but " + Shown() + " found");
      bool defined = vars_->count(UpperCase(token_.text)) != 0;
      if (ok_) Next();
      value = Bool(SameText(name, "defined") == defined);
    } else {
      TValue arg = Expression(4);
      std::string answer;
      if (SameText(name, "string")) {
        value = TValue::String(arg.AsString());
      } else if (SameText(name, "integer") || SameText(name, "int64")) {
        int64_t n = 0;
        value = arg.kind == TKind::kNumber
                    ? arg
                    : TValue::Number(ParseInt(arg.AsString(), &n) ? n : 0);
      } else if (SameText(name, "GetIDEValue")) {
        if (host_.ide_value && host_.ide_value(arg.AsString(), &answer))
          value = TValue::String(answer);
      } else if (host_.env && host_.env(arg.AsString(), &answer)) {
        value = TValue::String(answer);
      } else {
        value = TValue::String("");
      }
    }
    Expect(")");
    return value;
  }

  static bool ParseInt(const std::string& s, int64_t* n) {
    if (s.empty() || s.size() > 18 ||
        s.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    *n = std::stoll(s);
    return true;
  }

  std::string_view text_;
  TLazScriptVars* vars_;
  const TLazScriptHost& host_;
  size_t pos_ = 0;
  TToken token_;
  int depth_ = 0;
  bool ok_ = true;
  std::string error_;
  size_t error_at_ = 0;
};

}  // namespace

std::string TLazScriptValue::AsString() const {
  switch (kind) {
    case TKind::kNone:
      return "";
    case TKind::kString:
      return text;
    case TKind::kNumber:
      return std::to_string(number);
  }
  return "";
}

bool RunLazScript(std::string_view script, TLazScriptVars* vars,
                  const TLazScriptHost& host, std::string* error, int* line) {
  TScript run(script, vars, host);
  if (run.Run()) return true;
  *error = run.error();
  *line = run.line();
  return false;
}

}  // namespace tarnwick
