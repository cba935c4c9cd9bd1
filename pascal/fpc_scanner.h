// The tokens of an {$IF} expression as fpc 3.2.2's readpreproc reads
// them: identifiers (upper-cased; the operator words and/or/xor/div/mod/
// shl/shr/in where the mode makes them keywords), numbers, quoted strings
// (whose text fpc does not use), symbols, and the end of the directive. A
// character it cannot read is fatal for fpc: the scanner reports it and
// ends.
#ifndef TARNWICK_PASCAL_FPC_SCANNER_H_
#define TARNWICK_PASCAL_FPC_SCANNER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "pascal/fpc_value.h"

namespace tarnwick {

struct TFpcToken {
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
  TFpcOp op = TFpcOp::kNone;
  std::string pattern;  // identifiers upper-cased, numbers as written
};

class TFpcScanner {
 public:
  // `text` must outlive the scanner; faults go to `report`.
  TFpcScanner(std::string_view text, uint64_t modeswitches, TFpcReport* report)
      : text_(text), modeswitches_(modeswitches), report_(report) {}

  TFpcToken Next();
  // fpc stopped: a character it cannot read, or a string without its end.
  bool fatal() const { return fatal_; }

 private:
  char At(size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  void Fatal(const std::string& message);
  void IllegalChar(char c);

  std::string_view text_;
  uint64_t modeswitches_;
  TFpcReport* report_;
  size_t pos_ = 0;
  bool fatal_ = false;
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_FPC_SCANNER_H_
