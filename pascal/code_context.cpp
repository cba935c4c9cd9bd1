#include "pascal/code_context.h"

namespace tarnwick {

void TCodeContext::TakeAny(const TToken& token, uint64_t modeswitches) {
  if (global_ != kGlobalDone) Global(token);
  if (pending_class_ == 1 || pending_class_ == 3) {
    // "class;", "class of T" and "class(TParent);" declare no body.
    const bool paren = token.kind == TTokenKind::kSymbol && token.text == "(";
    const bool no_body =
        (token.kind == TTokenKind::kSymbol && token.text == ";") ||
        (token.kind == TTokenKind::kIdent && token.keyword == kKwOf);
    if (pending_class_ == 1 && paren) {
      pending_class_ = 2;
      pending_parens_ = parens_;
    } else {
      if (!no_body) ++structures_;
      pending_class_ = 0;
    }
  }
  if (token.kind == TTokenKind::kIdent) {
    if (KeywordOn(token.keyword, modeswitches)) {
      Word(token.keyword);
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

void TCodeContext::Word(TKeyword w) {
  const TLast last = last_;
  last_ = kOther;
  switch (w) {
    case kKwNil:
    case kKwOperator:
      last_ = kCaretBefore;
      break;
    case kKwPacked:
    case kKwBitpacked:
      last_ = kPacked;
      break;
    case kKwRecord:
      ++structures_;
      return;
    case kKwObject:
      if (last == kEquals || last == kPacked) ++structures_;
      return;
    case kKwClass:
    case kKwInterface:
    case kKwDispinterface:
    case kKwObjcclass:
    case kKwCppclass:
    case kKwObjcprotocol:
    case kKwObjccategory:
      if ((last == kEquals || last == kPacked) && section_ != kCode)
        pending_class_ = 1;
      if (w != kKwInterface || section_ != kCode) return;
      break;
    case kKwEnd:
      if (structures_ > 0) --structures_;
      return;
    default:
      break;
  }
  switch (w) {
    case kKwBegin:
    case kKwAsm:
    case kKwImplementation:
    case kKwInitialization:
    case kKwFinalization:
    case kKwInterface:
      // Sections change only outside records and parameter lists; no
      // declaration reaches past these.
      structures_ = 0;
      parens_ = 0;
      type_part_ = false;
      section_ = kCode;
      return;
    default:
      break;
  }
  if (structures_ > 0 || parens_ > 0) return;
  switch (w) {
    case kKwType:
      section_ = kTypes;
      break;
    case kKwVar:
    case kKwConst:
    case kKwThreadvar:
    case kKwResourcestring:
    case kKwLabel:
      section_ = kDeclarations;
      type_part_ = false;
      break;
    case kKwUses:
    case kKwExports:
      section_ = kCode;
      break;
    case kKwProcedure:
    case kKwFunction:
    case kKwConstructor:
    case kKwDestructor:
      // A routine's heading; "= procedure" is a procedural type instead.
      if (last == kSemicolon) section_ = kCode;
      break;
    default:
      break;
  }
}

void TCodeContext::Symbol(const TToken& token) {
  // Only one-character symbols matter here.
  const char c = token.text.size() == 1 ? token.text[0] : '\0';
  last_ = kOther;
  switch (c) {
    case '(':
      ++parens_;
      break;
    case ')':
      last_ = kCaretBefore;
      if (parens_ > 0) --parens_;
      if (pending_class_ == 2 && parens_ == pending_parens_) pending_class_ = 3;
      break;
    case ']':
    case '^':
      last_ = kCaretBefore;
      break;
    case ':':
      last_ = kColon;
      if (parens_ == 0 && section_ == kDeclarations) type_part_ = true;
      break;
    case '=':
      last_ = kEquals;
      if (parens_ == 0) type_part_ = false;
      break;
    case ';':
      last_ = kSemicolon;
      if (parens_ == 0) type_part_ = false;
      break;
    default:
      break;
  }
}

}  // namespace tarnwick
