// Follows the active tokens of one unit just far enough to place them as
// fpc's parser would, where the scanner's reading depends on it:
//  - a "^" is the pointer symbol after an identifier, nil, operator, ")",
//    "]" or "^", and in the parts of a declaration where a type is read
//    (a type section, after the ":" of a variable); elsewhere "^" and the
//    next character are a character constant (^M, ^{).
//  - the unit's global part, where fpc takes {$MODE}, {$MODESWITCH}, the
//    search paths and the module switches, ends with the token after a
//    unit's `interface`, after a program's or library's heading, or with
//    the first token of a main file without a heading.
// The type sections are told apart by their keywords, records, classes and
// objects by their `end`; an approximation of fpc's block types that holds
// for the declarations people write.
#ifndef TARNWICK_PASCAL_CODE_CONTEXT_H_
#define TARNWICK_PASCAL_CODE_CONTEXT_H_

#include <cstdint>

#include "pascal/lexer.h"

namespace tarnwick {

class TCodeContext {
 public:
  // Takes each active code token, in order; `modeswitches` names the
  // keywords.
  void Take(const TToken& token, uint64_t modeswitches) {
    // Most tokens are plain names past the unit's heading: no call then.
    if (token.kind == TTokenKind::kIdent && global_ == kGlobalDone &&
        pending_class_ == 0 && !KeywordOn(token.keyword, modeswitches)) {
      last_ = kCaretBefore;
      return;
    }
    TakeAny(token, modeswitches);
  }

  // Whether a "^" that starts the next token is a character constant.
  bool CaretIsChar() const {
    if (last_ == kCaretBefore || last_ == kColon) return false;
    if (section_ == kTypes && parens_ == 0) return false;
    return !(section_ == kDeclarations && type_part_);
  }

  bool InGlobalPart() const { return global_ != kGlobalDone; }
  // Skimmed code is not followed: the global part is taken as over.
  void EndGlobalPart() { global_ = kGlobalDone; }

 private:
  enum TGlobal {
    kGlobalStart,
    kUnitHeading,
    kProgramHeading,
    kGlobalLast,
    kGlobalDone
  };
  enum TSection { kCode, kTypes, kDeclarations };
  enum TLast { kOther, kCaretBefore, kEquals, kColon, kSemicolon, kPacked };

  void TakeAny(const TToken& token, uint64_t modeswitches);
  void Global(const TToken& token);
  void Word(TKeyword w);
  void Symbol(const TToken& token);

  TGlobal global_ = kGlobalStart;
  TSection section_ = kCode;
  TLast last_ = kSemicolon;  // a unit starts as after a declaration
  bool type_part_ = false;   // after a variable's ":", up to its ";" or "="
  int parens_ = 0;
  int structures_ = 0;  // records, classes and objects open in declarations
  // A class or interface just named: 1 after the word, 2 inside its
  // parent list, 3 after the list; its body, if any, follows.
  int pending_class_ = 0;
  int pending_parens_ = 0;
};

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_CODE_CONTEXT_H_
