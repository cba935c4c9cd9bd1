// Statements: their structure only matters for the names they hold and
// the scopes they open (with, on E: T do), so each is read just far enough
// to hand its expressions to the expression reader.
#include "symbols/decl_parser.h"

namespace tarnwick {

namespace {

// Raises the referenced depth counter for its lifetime, so every return out of ParseStatement
// lowers it again.
struct TDepth {
  explicit TDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TDepth() { --depth_; }
  int& depth_;
};

}  // namespace

// True at the end of the tokens or at an unescaped word that closes a statement list. except and
// finally count only while exceptions_ is set. An escaped identifier is a plain name even when it
// is spelled like a word.
bool TDeclParser::AtListEnd() {
  const TTok& t = Cur();
  if (t.kind == TTokKind::kEnd) return true;
  if (t.kind != TTokKind::kIdent || t.escaped) return false;
  switch (t.name) {
    case kWEnd:
    case kWUntil:
    case kWImplementation:
    case kWInitialization:
    case kWFinalization:
      return true;
    case kWExcept:
    case kWFinally:
      return exceptions_;
    default:
      return false;
  }
}

// Reads statements separated by ';' until a closing word. After an unexpected token it reports it
// and, if the statement consumed nothing, drops one token so the loop always moves on.
void TDeclParser::ParseStatementList(uint32_t scope) {
  for (;;) {
    if (AtListEnd()) return;
    const uint32_t before = Cur().seq;
    ParseStatement(scope);
    if (AcceptSym(Sym(';'))) continue;
    if (AtListEnd()) return;
    Unexpected(false);
    if (Cur().seq == before) Take();
  }
}

void TDeclParser::ParseCompound(uint32_t scope) {
  Take();  // begin
  ParseStatementList(scope);
  ExpectWord(kWEnd);
}

void TDeclParser::ParseStatement(uint32_t scope) {
  // When Deeper refuses, the statement is left unread.
  if (!Deeper()) return;
  TDepth depth(depth_);
  // A label: "Done:", "10:".
  if ((IsName() || Cur().kind == TTokKind::kNumber) && IsSym(Sym(':'), 1)) {
    if (IsName()) {
      const size_t mark = scratch_.size();
      const TTok label = Take();
      PushName(label);
      FinishChain(mark, scope, label.seq);
    } else {
      Take();
    }
    Take();
    if (AtListEnd() || IsSym(Sym(';'))) return;
  }
  const TTok& t = Cur();
  if (t.kind == TTokKind::kIdent && !t.escaped && IsReserved(t.name)) {
    switch (t.name) {
      case kWBegin:
        ParseCompound(scope);
        return;
      case kWIf:
        Take();
        ParseExpr(scope);
        ExpectWord(kWThen);
        // The then branch may be empty, as in "if C then else S" or "if C then;".
        if (!IsWord(kWElse) && !IsSym(Sym(';')) && !AtListEnd())
          ParseStatement(scope);
        if (AcceptWord(kWElse)) ParseStatement(scope);
        return;
      case kWCase:
        ParseCase(scope);
        return;
      case kWWhile:
        Take();
        ParseExpr(scope);
        ExpectWord(kWDo);
        ParseStatement(scope);
        return;
      case kWRepeat:
        Take();
        ParseStatementList(scope);
        ExpectWord(kWUntil);
        ParseExpr(scope);
        return;
      case kWFor:
        ParseFor(scope);
        return;
      case kWWith:
        ParseWith(scope);
        return;
      case kWTry:
        ParseTry(scope);
        return;
      case kWRaise:
        Take();
        // A bare raise re-raises; it ends at ';', a closing word or an else.
        if (!IsSym(Sym(';')) && !AtListEnd() && !IsWord(kWElse)) {
          ParseExpr(scope);
          // "raise E at Address, Frame"
          if (AcceptWord(kWAt)) {
            do {
              ParseExpr(scope);
            } while (AcceptSym(Sym(',')));
          }
        }
        return;
      case kWGoto:
        Take();
        if (IsName()) {
          const size_t mark = scratch_.size();
          const TTok label = Take();
          PushName(label);
          FinishChain(mark, scope, label.seq);
        } else if (Cur().kind == TTokKind::kNumber) {
          Take();
        }
        return;
      case kWAsm:
        SkipAsm();
        return;
      // inherited begins an expression and falls through. Any other reserved word not listed ends
      // the statement without being read.
      case kWInherited:
        break;
      default:
        return;
    }
  }
  // Calls and assignments: the left side, then, after :=, the value.
  ParseExpr(scope);
  if (AcceptSym(Sym(':', '='))) ParseExpr(scope);
}

// Each arm is a list of values or ranges, a colon and one statement; an else or otherwise part
// takes a whole statement list. When an arm consumed nothing, the loop breaks instead of spinning.
void TDeclParser::ParseCase(uint32_t scope) {
  Take();  // case
  ParseExpr(scope);
  ExpectWord(kWOf);
  for (;;) {
    const uint32_t before = Cur().seq;
    if (AtEnd() || IsWord(kWEnd)) break;
    if (AcceptWord(kWElse) || AcceptWord(kWOtherwise)) {
      ParseStatementList(scope);
      break;
    }
    do {
      ParseExpr(scope);
      if (AcceptSym(Sym('.', '.'))) ParseExpr(scope);
    } while (AcceptSym(Sym(',')));
    if (!AcceptSym(Sym(':'))) {
      if (AtListEnd()) break;
      Unexpected(false);
      if (Cur().seq == before) break;
      continue;
    }
    ParseStatement(scope);
    if (!AcceptSym(Sym(';')) && !IsWord(kWEnd) && !IsWord(kWElse) &&
        !IsWord(kWOtherwise)) {
      if (AtListEnd()) break;
      Unexpected(false);
    }
    if (Cur().seq == before) break;
  }
  ExpectWord(kWEnd);
}

void TDeclParser::ParseTry(uint32_t scope) {
  Take();  // try
  ParseStatementList(scope);
  if (AcceptWord(kWExcept)) {
    if (IsWord(kWOn)) {
      while (AcceptWord(kWOn)) {
        uint32_t handler = scope;
        // "on E: T do" opens a block scope holding E as a var of type T, visible only in the
        // handler's statement. T itself is read in the enclosing scope.
        if (IsName() && IsSym(Sym(':'), 1)) {
          const TTok var = Take();
          Take();
          handler = AddScope(TScopeKind::kBlock, scope);
          const uint32_t d = AddDecl(TDeclKind::kVar, var, handler);
          u_.decls[d].type = NamedType(ParseTypeName(scope, false));
        } else {
          ParseTypeName(scope, false);
        }
        ExpectWord(kWDo);
        ParseStatement(handler);
        AcceptSym(Sym(';'));
      }
      if (AcceptWord(kWElse)) ParseStatementList(scope);
    } else {
      ParseStatementList(scope);
    }
  } else if (AcceptWord(kWFinally)) {
    ParseStatementList(scope);
  }
  ExpectWord(kWEnd);
}

void TDeclParser::ParseWith(uint32_t scope) {
  Take();  // with
  uint32_t inner = scope;
  // "with A, B do": B is read inside A, and the body inside both.
  for (;;) {
    // Each expression is read inside the with scopes opened before it.
    const TExprInfo e = ParseExpr(inner);
    inner = AddScope(TScopeKind::kWith, inner, kNone, e.chain);
    if (!AcceptSym(Sym(','))) break;
  }
  ExpectWord(kWDo);
  ParseStatement(inner);
}

void TDeclParser::ParseFor(uint32_t scope) {
  Take();  // for
  // The control variable is read as a unary expression only, so the := that follows is not taken
  // as part of it.
  ParseUnary(scope, false);
  if (AcceptSym(Sym(':', '='))) {
    ParseExpr(scope);
    // When neither to nor downto is there, ExpectWord reports the missing to.
    if (!AcceptWord(kWTo) && !AcceptWord(kWDownto)) ExpectWord(kWTo);
    ParseExpr(scope);
  } else {
    ExpectWord(kWIn);
    const TExprInfo walked = ParseExpr(scope);
    // The walked expression's chain is flagged so its resolution knows it feeds a for-in loop.
    if (walked.chain != kNone) u_.chains[walked.chain].flags |= kChainForIn;
  }
  ExpectWord(kWDo);
  ParseStatement(scope);
}

// Skips an asm block token by token to its end, then an optional list of changed registers.
void TDeclParser::SkipAsm() {
  Take();  // asm
  while (!AtEnd() && !IsWord(kWEnd)) Take();
  ExpectWord(kWEnd);
  if (IsSym(Sym('['))) {
    // The registers the block changes: ['eax', 'ebx'].
    while (!AtEnd() && !AcceptSym(Sym(']'))) Take();
  }
}

}  // namespace tarnwick
