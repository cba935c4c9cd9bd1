// The values of fpc 3.2.2's {$IF} expressions and its operators on them,
// after scanner.pas's texprvalue: booleans, integers (64-bit, signed or
// not), reals, text and sets of small integers, the types each operator
// takes and the messages fpc gives when they do not fit. A value may also
// be unknown here (what fpc would find in its symbol table) or an error
// (fpc reported one and goes on with an erroneous value).
#ifndef TARNWICK_PASCAL_FPC_VALUE_H_
#define TARNWICK_PASCAL_FPC_VALUE_H_

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

// The operators an {$IF} takes, by precedence level: comparisons (0),
// additions (1), multiplications (2).
enum class TFpcOp {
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

// An operator's level, -1 for none.
int FpcLevel(TFpcOp op);

using TFpcInt = __int128;  // fpc's Tconstexprint spans int64 and qword

struct TFpcValue {
  enum TKind { kError, kUnknown, kBool, kInt, kReal, kText, kSet };
  TKind kind = kError;
  TFpcInt i = 0;  // kBool: 0 or 1
  long double r = 0;
  std::string s;
  std::bitset<256> set;

  static TFpcValue Error() { return TFpcValue{}; }
  static TFpcValue Unknown();
  static TFpcValue Bool(bool b);
  static TFpcValue Text(std::string s);
  // Unknown outside fpc's range: its result overflowed, which it does not
  // define.
  static TFpcValue Int(TFpcInt i);
  static TFpcValue Real(long double r);

  bool IsOrdinal() const { return kind == kBool || kind == kInt; }
  bool IsNumeric() const { return IsOrdinal() || kind == kReal; }
  // fpc takes the integers 0 and 1 for booleans too.
  bool IsBoolean() const {
    return kind == kBool || (kind == kInt && (i == 0 || i == 1));
  }
  long double AsReal() const {
    return kind == kReal ? r : static_cast<long double>(i);
  }
  const char* TypeName() const;  // as fpc's messages name it
};

// try_parse_number: an Int64, else a QWord, else a real; false for none.
bool FpcNumber(std::string_view text, TFpcValue* value);

// What fpc reports while it evaluates: its first error, and whether
// strings were compared (by its own rules).
struct TFpcReport {
  std::string error;
  bool compared_strings = false;
  void Fail(const std::string& message) {
    if (error.empty()) error = message;
  }
  void TypeError(const char* wanted, const TFpcValue& got, const char* place);
};

// texprvalue.evaluate: `left op right`; unknown when either is.
TFpcValue FpcApply(const TFpcValue& left, const TFpcValue& right, TFpcOp op,
                   TFpcReport* report);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_FPC_VALUE_H_
