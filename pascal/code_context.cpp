#include "pascal/code_context.h"

#include "pascal/modes.h"

namespace tarnwick {

void TCodeContext::Take(const TToken& token, uint64_t modeswitches) {
  if (global_ != kGlobalDone) Global(token);
  if (pending_class_ == 1 || pending_class_ == 3) {
    // "class;", "class of T" and "class(TParent);" declare no body.
    const bool paren = token.kind == TTokenKind::kSymbol && token.text == "(";
    const bool no_body =
        (token.kind == TTokenKind::kSymbol && token.text == ";") ||
        (token.kind == TTokenKind::kIdent && SameWord(token.text, "of"));
    if (pending_class_ == 1 && paren) {
      pending_class_ = 2;
      pending_parens_ = parens_;
    } else {
      if (!no_body) ++structures_;
      pending_class_ = 0;
    }
  }
  if (token.kind == TTokenKind::kIdent) {
    if (IsKeyword(token.text, modeswitches)) {
      Word(token);
    } else {
      last_ = kCaretBefore;
    }
  } else if (token.kind == TTokenKind::kSymbol) {
    Symbol(token);
  } else {
    last_ = kOther;
  }
}

void TCodeContext::Global(const TToken& token) {
  const bool ident = token.kind == TTokenKind::kIdent;
  switch (global_) {
    case kGlobalStart:
      if (ident && SameWord(token.text, "unit")) {
        global_ = kUnitHeading;
      } else if (ident && (SameWord(token.text, "program") ||
                           SameWord(token.text, "library") ||
                           SameWord(token.text, "package"))) {
        global_ = kProgramHeading;
      } else {
        global_ = kGlobalDone;
      }
      break;
    case kUnitHeading:
      if (ident && SameWord(token.text, "interface")) global_ = kGlobalLast;
      break;
    case kProgramHeading:
      if (token.kind == TTokenKind::kSymbol && token.text == ";")
        global_ = kGlobalLast;
      break;
    default:
      global_ = kGlobalDone;
  }
}

void TCodeContext::Word(const TToken& token) {
  const std::string_view w = token.text;
  const TLast last = last_;
  last_ = kOther;
  if (SameWord(w, "nil") || SameWord(w, "operator")) last_ = kCaretBefore;
  if (SameWord(w, "packed") || SameWord(w, "bitpacked")) last_ = kPacked;

  if (SameWord(w, "record")) {
    ++structures_;
    return;
  }
  if (SameWord(w, "object")) {
    if (last == kEquals || last == kPacked) ++structures_;
    return;
  }
  if (SameWord(w, "class") || SameWord(w, "interface") ||
      SameWord(w, "dispinterface") || SameWord(w, "objcclass") ||
      SameWord(w, "cppclass") || SameWord(w, "objcprotocol") ||
      SameWord(w, "objccategory")) {
    if ((last == kEquals || last == kPacked) && section_ != kCode)
      pending_class_ = 1;
    if (!SameWord(w, "interface") || section_ != kCode) return;
  }
  if (SameWord(w, "end")) {
    if (structures_ > 0) --structures_;
    return;
  }
  // Sections change only outside records and parameter lists.
  const bool body_start =
      SameWord(w, "begin") || SameWord(w, "asm") ||
      SameWord(w, "implementation") || SameWord(w, "initialization") ||
      SameWord(w, "finalization") || SameWord(w, "interface");
  if (body_start) {
    structures_ = 0;  // no declaration reaches past these
    parens_ = 0;
    type_part_ = false;
    section_ = kCode;
    return;
  }
  if (structures_ > 0 || parens_ > 0) return;
  if (SameWord(w, "type")) {
    section_ = kTypes;
  } else if (SameWord(w, "var") || SameWord(w, "const") ||
             SameWord(w, "threadvar") || SameWord(w, "resourcestring") ||
             SameWord(w, "label")) {
    section_ = kDeclarations;
    type_part_ = false;
  } else if (SameWord(w, "uses") || SameWord(w, "exports")) {
    section_ = kCode;
  } else if ((SameWord(w, "procedure") || SameWord(w, "function") ||
              SameWord(w, "constructor") || SameWord(w, "destructor")) &&
             last == kSemicolon) {
    // A routine's heading; "= procedure" is a procedural type instead.
    section_ = kCode;
  }
}

void TCodeContext::Symbol(const TToken& token) {
  const std::string_view s = token.text;
  last_ = kOther;
  if (s == ")" || s == "]" || s == "^") last_ = kCaretBefore;
  if (s == "(") ++parens_;
  if (s == ")") {
    if (parens_ > 0) --parens_;
    if (pending_class_ == 2 && parens_ == pending_parens_) pending_class_ = 3;
  }
  if (s == ":") {
    last_ = kColon;
    if (parens_ == 0 && section_ == kDeclarations) type_part_ = true;
  }
  if (s == "=") {
    last_ = kEquals;
    if (parens_ == 0) type_part_ = false;
  }
  if (s == ";") {
    last_ = kSemicolon;
    if (parens_ == 0) type_part_ = false;
  }
}

bool TCodeContext::CaretIsChar() const {
  if (last_ == kCaretBefore || last_ == kColon) return false;
  if (section_ == kTypes && parens_ == 0) return false;
  if (section_ == kDeclarations && type_part_) return false;
  return true;
}

}  // namespace tarnwick
