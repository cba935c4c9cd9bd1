#include "project/msbuild_condition.h"

#include <cstdlib>
#include <vector>

namespace tarnwick {

namespace {

// Deeper nesting than any project writes; it bounds the recursion.
constexpr int kMaxDepth = 64;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsPropertyName(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9') || name[0] == '-')
    return false;
  for (char c : name) {
    if (!IsNameChar(c)) return false;
  }
  return true;
}

// Where the ")" that closes the "(" at `open` is, or npos.
size_t ClosingParen(std::string_view text, size_t open) {
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

bool ParseNumber(std::string_view text, double* value) {
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t start = s.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  s.erase(0, start);
  char* end = nullptr;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    *value = static_cast<double>(std::strtoull(s.c_str() + 2, &end, 16));
  } else {
    // Plain decimal numbers only: no "inf", "nan" or exponents.
    for (char c : s) {
      if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+'))
        return false;
    }
    *value = std::strtod(s.c_str(), &end);
  }
  return end != nullptr && *end == '\0';
}

struct TValue {
  bool is_bool = false;
  bool flag = false;
  std::string text;
};

class TConditionParser {
 public:
  TConditionParser(std::string_view text, const TMsBuildScope& scope)
      : text_(text), scope_(scope) {}

  bool Parse(bool* value, std::string* error) {
    TValue result;
    if (!Or(&result, 0) || !ToBool(result, value)) {
      *error = error_;
      return false;
    }
    SkipBlanks();
    if (pos_ < text_.size()) {
      *error = "unexpected text at \"" + std::string(text_.substr(pos_)) + "\"";
      return false;
    }
    return true;
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
            text_[pos_] == '\n')) {
      ++pos_;
    }
  }

  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // The keyword `word` ("and", "or") next, as a whole word.
  bool TakeKeyword(std::string_view word) {
    SkipBlanks();
    if (pos_ + word.size() > text_.size() ||
        !EqualIgnoringCase(text_.substr(pos_, word.size()), word)) {
      return false;
    }
    if (pos_ + word.size() < text_.size() &&
        IsNameChar(text_[pos_ + word.size()])) {
      return false;
    }
    pos_ += word.size();
    return true;
  }

  bool Or(TValue* out, int depth) {
    if (depth > kMaxDepth) return Fail("condition nested too deep");
    if (!And(out, depth)) return false;
    while (TakeKeyword("or")) {
      TValue right;
      bool a, b;
      if (!And(&right, depth) || !ToBool(*out, &a) || !ToBool(right, &b))
        return false;
      *out = {true, a || b, ""};
    }
    return true;
  }

  bool And(TValue* out, int depth) {
    if (!Unary(out, depth)) return false;
    while (TakeKeyword("and")) {
      TValue right;
      bool a, b;
      if (!Unary(&right, depth) || !ToBool(*out, &a) || !ToBool(right, &b))
        return false;
      *out = {true, a && b, ""};
    }
    return true;
  }

  bool Unary(TValue* out, int depth) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '!' &&
        (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '=')) {
      ++pos_;
      if (depth + 1 > kMaxDepth) return Fail("condition nested too deep");
      TValue inner;
      bool value;
      if (!Unary(&inner, depth + 1) || !ToBool(inner, &value)) return false;
      *out = {true, !value, ""};
      return true;
    }
    return Comparison(out, depth);
  }

  bool Comparison(TValue* out, int depth) {
    if (!Operand(out, depth)) return false;
    SkipBlanks();
    std::string_view op;
    for (std::string_view candidate : {"==", "!=", "<=", ">=", "<", ">"}) {
      if (text_.substr(pos_, candidate.size()) == candidate) {
        op = candidate;
        break;
      }
    }
    if (op.empty()) return true;
    pos_ += op.size();
    TValue right;
    if (!Operand(&right, depth)) return false;
    const std::string left_text =
        out->is_bool ? (out->flag ? "true" : "false") : out->text;
    const std::string right_text =
        right.is_bool ? (right.flag ? "true" : "false") : right.text;
    double a, b;
    const bool numbers =
        ParseNumber(left_text, &a) && ParseNumber(right_text, &b);
    bool result;
    if (op == "==" || op == "!=") {
      bool equal = numbers ? a == b : EqualIgnoringCase(left_text, right_text);
      result = op == "==" ? equal : !equal;
    } else {
      if (!numbers) {
        return Fail("\"" + left_text + "\" " + std::string(op) + " \"" +
                    right_text + "\" compares what are not numbers");
      }
      result = op == "<"    ? a < b
               : op == ">"  ? a > b
               : op == "<=" ? a <= b
                            : a >= b;
    }
    *out = {true, result, ""};
    return true;
  }

  bool Operand(TValue* out, int depth) {
    SkipBlanks();
    if (pos_ >= text_.size()) return Fail("the condition ends too soon");
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      if (!Or(out, depth + 1)) return false;
      bool value;
      if (!ToBool(*out, &value)) return false;
      *out = {true, value, ""};
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ')')
        return Fail("a \"(\" is not closed");
      ++pos_;
      return true;
    }
    if (c == '\'') {
      size_t close = text_.find('\'', pos_ + 1);
      if (close == std::string_view::npos)
        return Fail("a quoted string is not closed");
      *out = {false, false,
              ExpandMsBuild(text_.substr(pos_ + 1, close - pos_ - 1), scope_)};
      pos_ = close + 1;
      return true;
    }
    if ((c == '$' || c == '@' || c == '%') && pos_ + 1 < text_.size() &&
        text_[pos_ + 1] == '(') {
      size_t close = ClosingParen(text_, pos_ + 1);
      if (close == std::string_view::npos)
        return Fail("a \"" + std::string(1, c) + "(\" is not closed");
      *out = {false, false,
              ExpandMsBuild(text_.substr(pos_, close + 1 - pos_), scope_)};
      pos_ = close + 1;
      return true;
    }
    size_t end = pos_;
    while (end < text_.size() && (IsNameChar(text_[end]) || text_[end] == '.'))
      ++end;
    if (end == pos_) {
      return Fail("unexpected \"" + std::string(1, c) + "\"");
    }
    std::string_view word = text_.substr(pos_, end - pos_);
    pos_ = end;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '(') return Function(word, out);
    *out = {false, false, std::string(word)};
    return true;
  }

  // Exists('PATH') and HasTrailingSlash('TEXT'); other functions fail.
  bool Function(std::string_view name, TValue* out) {
    size_t close = ClosingParen(text_, pos_);
    if (close == std::string_view::npos) return Fail("a \"(\" is not closed");
    std::string_view inside = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    while (!inside.empty() && inside.front() == ' ') inside.remove_prefix(1);
    while (!inside.empty() && inside.back() == ' ') inside.remove_suffix(1);
    if (inside.size() >= 2 && inside.front() == '\'' && inside.back() == '\'')
      inside = inside.substr(1, inside.size() - 2);
    std::string argument = ExpandMsBuild(inside, scope_);
    if (EqualIgnoringCase(name, "Exists")) {
      while (!argument.empty() && argument.back() == ' ') argument.pop_back();
      *out = {true,
              !argument.empty() && scope_.exists && scope_.exists(argument),
              ""};
      return true;
    }
    if (EqualIgnoringCase(name, "HasTrailingSlash")) {
      *out = {true,
              !argument.empty() &&
                  (argument.back() == '\\' || argument.back() == '/'),
              ""};
      return true;
    }
    return Fail("unknown function " + std::string(name) + "()");
  }

  bool ToBool(const TValue& value, bool* out) {
    if (value.is_bool) {
      *out = value.flag;
      return true;
    }
    for (const char* yes : {"true", "on", "yes", "!false", "!off", "!no"}) {
      if (EqualIgnoringCase(value.text, yes)) return *out = true, true;
    }
    for (const char* no : {"false", "off", "no", "!true", "!on", "!yes"}) {
      if (EqualIgnoringCase(value.text, no)) return *out = false, true;
    }
    return Fail("\"" + value.text + "\" is not true or false");
  }

  std::string_view text_;
  const TMsBuildScope& scope_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::string ExpandMsBuild(std::string_view text, const TMsBuildScope& scope) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t at = text.find_first_of("$@", pos);
    if (at == std::string_view::npos || at + 1 >= text.size() ||
        text[at + 1] != '(') {
      size_t next = at == std::string_view::npos ? text.size() : at + 1;
      out.append(text.substr(pos, next - pos));
      pos = next;
      continue;
    }
    size_t close = ClosingParen(text, at + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, at - pos));
    std::string_view inner = text.substr(at + 2, close - at - 2);
    while (!inner.empty() && inner.front() == ' ') inner.remove_prefix(1);
    while (!inner.empty() && inner.back() == ' ') inner.remove_suffix(1);
    if (text[at] == '$' && IsPropertyName(inner)) {
      std::optional<std::string> value =
          scope.property ? scope.property(std::string(inner)) : std::nullopt;
      if (value) out += *value;
    } else if (scope.warn) {
      scope.warn(
          std::string(text[at] == '@' ? "item lists" : "property functions") +
          " are not evaluated: " +
          std::string(text.substr(at, close + 1 - at)));
    }
    pos = close + 1;
  }
  return out;
}

bool EvaluateMsBuildCondition(std::string_view condition,
                              const TMsBuildScope& scope, bool* value,
                              std::string* error) {
  size_t start = condition.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) {
    *value = true;
    return true;
  }
  return TConditionParser(condition, scope).Parse(value, error);
}

}  // namespace tarnwick
