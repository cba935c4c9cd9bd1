#include "pascal/fpc_value.h"

#include <cstdlib>

#include "pascal/expression.h"

namespace tarnwick {

namespace {

constexpr TFpcInt kMinInt = -(TFpcInt{1} << 63);
constexpr TFpcInt kMaxInt = (TFpcInt{1} << 64) - 1;

const char* OpName(TFpcOp op) {
  switch (op) {
    case TFpcOp::kOr:
      return "OR";
    case TFpcOp::kXor:
      return "XOR";
    case TFpcOp::kAnd:
      return "AND";
    case TFpcOp::kIn:
      return "IN";
    default:
      return "";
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

TFpcValue Logical(const TFpcValue& l, const TFpcValue& r, TFpcOp op,
                  TFpcReport* report) {
  auto apply = [op](TFpcInt a, TFpcInt b) -> TFpcInt {
    return op == TFpcOp::kOr ? (a | b) : op == TFpcOp::kAnd ? (a & b) : (a ^ b);
  };
  if (l.IsBoolean()) {
    if (r.IsBoolean()) return TFpcValue::Bool(apply(l.i != 0, r.i != 0) != 0);
    if (r.kind == TFpcValue::kUnknown) return TFpcValue::Unknown();
    report->TypeError("Boolean", r, OpName(op));
    return TFpcValue::Error();
  }
  if (l.IsOrdinal()) {
    if (r.IsOrdinal()) return TFpcValue::Int(apply(l.i, r.i));
    if (r.kind == TFpcValue::kUnknown) return TFpcValue::Unknown();
    report->TypeError("Ordinal", r, OpName(op));
    return TFpcValue::Error();
  }
  report->TypeError("Boolean", l, OpName(op));
  return TFpcValue::Error();
}

}  // namespace

TFpcValue FpcApply(const TFpcValue& l, const TFpcValue& r, TFpcOp op,
                   TFpcReport* report) {
  if (l.kind == TFpcValue::kError || r.kind == TFpcValue::kError)
    return TFpcValue::Error();
  if (l.kind == TFpcValue::kUnknown || r.kind == TFpcValue::kUnknown)
    return TFpcValue::Unknown();
  if (op == TFpcOp::kIn) {
    if (r.kind != TFpcValue::kSet) {
      report->TypeError("Set", r, "IN");
      return TFpcValue::Error();
    }
    if (!l.IsOrdinal()) {
      report->TypeError("Ordinal", l, "IN");
      return TFpcValue::Error();
    }
    return TFpcValue::Bool(l.i >= 0 && l.i < 256 &&
                           r.set.test(static_cast<size_t>(l.i)));
  }
  if (op == TFpcOp::kOr || op == TFpcOp::kXor || op == TFpcOp::kAnd)
    return Logical(l, r, op, report);
  if (!((l.IsNumeric() && r.IsNumeric()) ||
        (l.kind == TFpcValue::kText && r.kind == TFpcValue::kText))) {
    report->Fail(std::string("Incompatible types: got \"") + l.TypeName() +
                 "\" expected \"" + r.TypeName() + "\"");
    return TFpcValue::Error();
  }
  if (l.IsOrdinal() && r.IsOrdinal()) {
    const TFpcInt a = l.i, b = r.i;
    switch (op) {
      case TFpcOp::kEq:
        return TFpcValue::Bool(a == b);
      case TFpcOp::kNe:
        return TFpcValue::Bool(a != b);
      case TFpcOp::kLt:
        return TFpcValue::Bool(a < b);
      case TFpcOp::kGt:
        return TFpcValue::Bool(a > b);
      case TFpcOp::kGte:
        return TFpcValue::Bool(a >= b);
      case TFpcOp::kLte:
        return TFpcValue::Bool(a <= b);
      case TFpcOp::kPlus:
        return TFpcValue::Int(a + b);
      case TFpcOp::kMinus:
        return TFpcValue::Int(a - b);
      case TFpcOp::kStar:
        return TFpcValue::Int(a * b);
      case TFpcOp::kSlash:
        return b == 0 ? TFpcValue::Unknown()
                      : TFpcValue::Real(static_cast<long double>(a) / b);
      case TFpcOp::kDiv:
        return b == 0 ? TFpcValue::Unknown() : TFpcValue::Int(a / b);
      case TFpcOp::kMod:
        return b == 0 ? TFpcValue::Unknown() : TFpcValue::Int(a % b);
      case TFpcOp::kShl:
      case TFpcOp::kShr: {
        // Shifts of the 64-bit value, as the target's shift takes it.
        const unsigned n = static_cast<unsigned>(static_cast<uint64_t>(b) & 63);
        const uint64_t u = static_cast<uint64_t>(a);
        const uint64_t s = op == TFpcOp::kShl ? u << n : u >> n;
        return TFpcValue::Int(a > INT64_MAX ? TFpcInt{s}
                                            : TFpcInt{static_cast<int64_t>(s)});
      }
      default:
        break;
    }
  } else if (l.IsNumeric() && r.IsNumeric()) {
    const long double a = l.AsReal(), b = r.AsReal();
    switch (op) {
      case TFpcOp::kEq:
        return TFpcValue::Bool(a == b);
      case TFpcOp::kNe:
        return TFpcValue::Bool(a != b);
      case TFpcOp::kLt:
        return TFpcValue::Bool(a < b);
      case TFpcOp::kGt:
        return TFpcValue::Bool(a > b);
      case TFpcOp::kGte:
        return TFpcValue::Bool(a >= b);
      case TFpcOp::kLte:
        return TFpcValue::Bool(a <= b);
      case TFpcOp::kPlus:
        return TFpcValue::Real(a + b);
      case TFpcOp::kMinus:
        return TFpcValue::Real(a - b);
      case TFpcOp::kStar:
        return TFpcValue::Real(a * b);
      case TFpcOp::kSlash:
        return b == 0 ? TFpcValue::Unknown() : TFpcValue::Real(a / b);
      default:
        break;
    }
  } else {
    report->compared_strings = true;
    // ShortString order: bytes, then length.
    const int order = l.s.compare(r.s);
    switch (op) {
      case TFpcOp::kEq:
        return TFpcValue::Bool(order == 0);
      case TFpcOp::kNe:
        return TFpcValue::Bool(order != 0);
      case TFpcOp::kLt:
        return TFpcValue::Bool(order < 0);
      case TFpcOp::kGt:
        return TFpcValue::Bool(order > 0);
      case TFpcOp::kGte:
        return TFpcValue::Bool(order >= 0);
      case TFpcOp::kLte:
        return TFpcValue::Bool(order <= 0);
      case TFpcOp::kPlus:
        return TFpcValue::Text(l.s + r.s);
      default:
        break;
    }
  }
  report->Fail("Illegal expression");
  return TFpcValue::Error();
}

int FpcLevel(TFpcOp op) {
  if (op == TFpcOp::kNone) return -1;
  if (op <= TFpcOp::kIn) return 0;
  if (op <= TFpcOp::kXor) return 1;
  return 2;
}

TFpcValue TFpcValue::Unknown() {
  TFpcValue v;
  v.kind = kUnknown;
  return v;
}

TFpcValue TFpcValue::Bool(bool b) {
  TFpcValue v;
  v.kind = kBool;
  v.i = b;
  return v;
}

TFpcValue TFpcValue::Text(std::string s) {
  TFpcValue v;
  v.kind = kText;
  v.s = std::move(s);
  return v;
}

TFpcValue TFpcValue::Int(TFpcInt i) {
  if (i < kMinInt || i > kMaxInt) return Unknown();
  TFpcValue v;
  v.kind = kInt;
  v.i = i;
  return v;
}

TFpcValue TFpcValue::Real(long double r) {
  TFpcValue v;
  v.kind = kReal;
  v.r = r;
  return v;
}

const char* TFpcValue::TypeName() const {
  switch (kind) {
    case kBool:
      return "Boolean";
    case kInt:
      return "Int64";
    case kReal:
      return "Extended";
    case kText:
      return "AnsiString";
    case kSet:
      return "Set";
    default:
      return "<erroneous type>";
  }
}

void TFpcReport::TypeError(const char* wanted, const TFpcValue& got,
                           const char* place) {
  Fail(std::string("Compile time expression: Wanted ") + wanted + " but got " +
       got.TypeName() + " at " + place);
}

bool FpcNumber(std::string_view text, TFpcValue* value) {
  int64_t i;
  if (FpcValInteger(text, &i)) {
    *value = TFpcValue::Int(i);
    return true;
  }
  long double r;
  if (!ParseReal(text, &r)) return false;
  *value = TFpcValue::Real(r);
  return true;
}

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

}  // namespace tarnwick
