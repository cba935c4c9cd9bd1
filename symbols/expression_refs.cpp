// Expressions: every name in them becomes a step of a chain ("A.B[i]^.C"
// is one chain of six steps), so the resolver can follow each from the
// one before. Operators only separate chains.
#include "symbols/decl_parser.h"

namespace tarnwick {

namespace {

// The same scoped depth counter; ParseExpr holds one for its whole body.
struct TDepth {
  explicit TDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TDepth() { --depth_; }
  int& depth_;
};

// Only the first kMaxArgs argument chains or types are kept, and the rest are stored as kNone. The
// returned count still includes every argument.
constexpr size_t kMaxArgs = 16;

}  // namespace

// A name step carries no count and no argument list.
void TDeclParser::PushName(const TTok& name) {
  PushStep(TStepKind::kName, name.place, 0, kNone, name.name);
}

// Steps collect in scratch_ until FinishChain moves the run from a mark into u_.steps.
void TDeclParser::PushStep(TStepKind kind, const TPlace& place, uint16_t count,
                           uint32_t args, TName name) {
  // Made in place: a step made aside and copied in is read back before
  // its piecewise stores have landed, which stalls.
  TStep& step = scratch_.emplace_back();
  step.kind = kind;
  step.count = count;
  step.name = name;
  step.place = place;
  step.args = args;
}

// Moves the scratch_ entries from mark onward into u_.steps and cuts scratch_ back to mark. This
// way, a chain finished inside another (an argument inside a call) leaves the outer steps in
// place. For "A(B)": A is pushed at mark 0, B is pushed and finished from mark 1, and then the
// call step joins A. A's chain gets two steps. When mark equals scratch_.size(), the chain has no
// steps.
uint32_t TDeclParser::FinishChain(size_t mark, uint32_t scope, uint32_t seq,
                                  TChainStart start, uint32_t base,
                                  uint8_t flags) {
  const uint32_t first = static_cast<uint32_t>(u_.steps.size());
  u_.steps.insert(u_.steps.end(), scratch_.begin() + static_cast<long>(mark),
                  scratch_.end());
  scratch_.resize(mark);
  // Made in place, as the steps are (PushName).
  TChain& c = u_.chains.emplace_back();
  c.scope = scope;
  c.first = first;
  c.count = static_cast<uint32_t>(u_.steps.size()) - first;
  c.seq = seq;
  c.start = start;
  c.flags = flags;
  c.base = base;
  return static_cast<uint32_t>(u_.chains.size() - 1);
}

// Arithmetic and word operators always count. Comparisons and "in" count only when relational is
// set. "is" and "as" count only when relational is set and they are reserved. Escaped identifiers
// are never operators.
bool TDeclParser::AtBinaryOperator(bool relational) {
  const TTok& t = Cur();
  if (t.kind == TTokKind::kSymbol) {
    switch (t.sym) {
      case Sym('+'):
      case Sym('-'):
      case Sym('*'):
      case Sym('/'):
        return true;
      case Sym('='):
      case Sym('<'):
      case Sym('>'):
      case Sym('<', '='):
      case Sym('>', '='):
      case Sym('<', '>'):
        return relational;
      default:
        return false;
    }
  }
  if (t.kind != TTokKind::kIdent || t.escaped) return false;
  switch (t.name) {
    case kWAnd:
    case kWOr:
    case kWXor:
    case kWDiv:
    case kWMod:
    case kWShl:
    case kWShr:
      return true;
    case kWIn:
      return relational;
    case kWIs:
    case kWAs:
      return relational && IsReserved(t.name);
    default:
      return false;
  }
}

// Returns the operand's chain while the expression is a single operand, and kNone once any binary
// operator joins two. "x as T" is the exception: while still single, it becomes a new zero-step
// chain starting kValueOf with base T's named type, so the value resolves as a T.
TDeclParser::TExprInfo TDeclParser::ParseExpr(uint32_t scope, bool relational) {
  if (!Deeper()) {
    // Too deep: step over one token, or a bracketed group whole, so the
    // callers' loops still move on.
    if (IsSym(Sym('(')) || IsSym(Sym('['))) {
      // nesting counts "(" and "[" together, so the group ends at the closer that brings it back
      // to zero.
      int nesting = 0;
      while (!AtEnd()) {
        if (IsSym(Sym('(')) || IsSym(Sym('['))) ++nesting;
        if ((IsSym(Sym(')')) || IsSym(Sym(']'))) && --nesting == 0) {
          Take();
          break;
        }
        Take();
      }
    } else if (!IsSym(Sym(';')) && !AtListEnd()) {
      Take();
    }
    return {};
  }
  TDepth depth(depth_);
  TExprInfo result = ParseUnary(scope, relational);
  bool single = true;
  while (AtBinaryOperator(relational)) {
    const bool as_cast = IsWord(kWAs);
    Take();
    const TExprInfo rhs = ParseUnary(scope, relational);
    if (as_cast && single && rhs.chain != kNone) {
      // "x as T" is a T.
      const size_t mark = scratch_.size();
      result.chain = FinishChain(mark, scope, Cur().seq, TChainStart::kValueOf,
                                 NamedType(rhs.chain));
    } else {
      single = false;
    }
  }
  if (!single) result.chain = kNone;
  return result;
}

// Prefix operators are consumed but drop the chain: "-X" or "@X" is not X itself.
TDeclParser::TExprInfo TDeclParser::ParseUnary(uint32_t scope,
                                               bool relational) {
  bool prefixed = false;
  while (IsWord(kWNot) || IsSym(Sym('-')) || IsSym(Sym('+')) ||
         IsSym(Sym('@'))) {
    Take();
    prefixed = true;
  }
  TExprInfo info = ParsePrimary(scope, relational);
  if (prefixed) info.chain = kNone;
  return info;
}

// Numbers, strings and sets yield no chain, though the names inside a set still form their own
// chains. A parenthesised group followed by ".", "^" or "[" starts a new chain. It starts kSameAs
// with base the inner chain when the group held one chain; a comma inside the group drops that
// chain and gives kValueOf instead.
TDeclParser::TExprInfo TDeclParser::ParsePrimary(uint32_t scope,
                                                 bool relational) {
  const TTok& t = Cur();
  switch (t.kind) {
    case TTokKind::kEnd:
      return {};
    case TTokKind::kNumber:
    case TTokKind::kString:
      Take();
      return {};
    case TTokKind::kSymbol:
      if (IsSym(Sym('('))) {
        const uint32_t seq = Take().seq;
        TExprInfo inner = ParseExpr(scope, true);
        while (AcceptSym(Sym(','))) {
          inner.chain = kNone;
          ParseExpr(scope, true);
        }
        ExpectSym(Sym(')'));
        if (IsSym(Sym('.')) || IsSym(Sym('^')) || IsSym(Sym('['))) {
          const size_t mark = scratch_.size();
          ParsePostfix(scope, false);
          return {FinishChain(mark, scope, seq,
                              inner.chain != kNone ? TChainStart::kSameAs
                                                   : TChainStart::kValueOf,
                              inner.chain)};
        }
        return inner;
      }
      if (IsSym(Sym('['))) {
        // A set: [a, b..c]
        Take();
        while (!AtEnd() && !IsSym(Sym(']'))) {
          const uint32_t before = Cur().seq;
          ParseExpr(scope, true);
          if (AcceptSym(Sym('.', '.'))) ParseExpr(scope, true);
          if (!AcceptSym(Sym(',')) || Cur().seq == before) break;
        }
        ExpectSym(Sym(']'));
        return {};
      }
      return {};
    case TTokKind::kIdent:
      break;
  }
  (void)relational;
  // A name, optionally after "specialize", starts a chain of the name and its postfix steps,
  // placed at the name's token.
  if (IsName()) {
    bool generic_always = false;
    if (IsWord(kWSpecialize) && IsName(1)) {
      Take();
      generic_always = true;
    }
    const size_t mark = scratch_.size();
    const TTok name = Take();
    PushName(name);
    ParsePostfix(scope, generic_always);
    return {FinishChain(mark, scope, name.seq)};
  }
  switch (t.name) {
    case kWNil:
      Take();
      return {};
    case kWInherited: {
      const TTok word = Take();
      if (!IsName()) {
        // "inherited;" calls the method's namesake in the ancestors: a
        // chain of no steps marks it.
        FinishChain(scratch_.size(), scope, word.seq, TChainStart::kInherited);
        return {};
      }
      const size_t mark = scratch_.size();
      const TTok name = Take();
      PushName(name);
      ParsePostfix(scope, false);
      return {FinishChain(mark, scope, name.seq, TChainStart::kInherited)};
    }
    // Only string(...) followed by ".", "^" or "[" becomes a chain. Its base is a fresh string
    // node, with the same H-switch choice as a declared string. file(...) and a bare string(...)
    // give nothing beyond their arguments' chains.
    case kWString:
    case kWFile: {
      // A typecast such as string(P), and what follows it: string(P)[1].
      const TTok word = Take();
      if (!AcceptSym(Sym('('))) return {};
      uint32_t args = kNone;
      ParseArguments(scope, Sym(')'), &args);
      if (word.name != kWString ||
          !(IsSym(Sym('.')) || IsSym(Sym('^')) || IsSym(Sym('['))))
        return {};
      const uint32_t type = AddType(TTypeKind::kString);
      auto h = ts_.Dialect().switches.find('H');
      u_.types[type].a = h != ts_.Dialect().switches.end() && h->second
                             ? kWAnsistring
                             : kWShortstring;
      const size_t mark = scratch_.size();
      ParsePostfix(scope, false);
      return {FinishChain(mark, scope, word.seq, TChainStart::kValueOf, type)};
    }
    default:
      return {};
  }
}

// Appends steps for ".Name", "^", "[...]", "(...)" and generic arguments until none follows. A "<"
// is read as generic arguments only after "specialize", inside a type context, or in delphi mode
// when LooksLikeGenericArguments agrees. Otherwise it is left for the caller as a comparison.
void TDeclParser::ParsePostfix(uint32_t scope, bool generic_always) {
  for (;;) {
    if (IsSym(Sym('.')) && IsWord(kWSpecialize, 1) && IsName(2)) {
      // "TFoo.specialize Bar<T>(...)"
      Take();
      Take();
      PushName(Take());
      generic_always = true;
    } else if (IsSym(Sym('.')) && IsName(1)) {
      Take();
      PushName(Take());
    } else if (IsSym(Sym('^'))) {
      const TPlace place = Take().place;
      PushStep(TStepKind::kDeref, place, 0, kNone);
    } else if (IsSym(Sym('[')) || IsSym(Sym('('))) {
      const bool index = IsSym(Sym('['));
      const TPlace place = Take().place;
      uint32_t args = kNone;
      const uint16_t count =
          ParseArguments(scope, index ? Sym(']') : Sym(')'), &args);
      PushStep(index ? TStepKind::kIndex : TStepKind::kCall, place, count,
               args);
    } else if (IsSym(Sym('<')) && (generic_always || type_context_ ||
                                   (delphi_ && LooksLikeGenericArguments()))) {
      const TPlace place = Take().place;
      uint32_t args = kNone;
      const uint16_t count = ParseGenericArguments(scope, &args);
      PushStep(TStepKind::kGenericArgs, place, count, args);
    } else {
      return;
    }
  }
}

// Reads comma-separated arguments up to close, allowing "a..b" and Write-style ":width:digits"
// suffixes. It then stores one u_.args entry per argument from *args onward. For example, "F(A,
// 1)" stores A's chain and kNone and returns 2. The count saturates at 0xFFFF, and a pass that
// takes no token ends the loop.
uint16_t TDeclParser::ParseArguments(uint32_t scope, uint16_t close,
                                     uint32_t* args) {
  uint32_t chains[kMaxArgs];
  size_t n = 0;
  while (!AtEnd() && !IsSym(close)) {
    const uint32_t before = Cur().seq;
    const TExprInfo e = ParseExpr(scope, true);
    if (AcceptSym(Sym('.', '.'))) ParseExpr(scope, true);
    // Write(X:10:2)
    while (AcceptSym(Sym(':'))) ParseExpr(scope, true);
    if (n < kMaxArgs) chains[n] = e.chain;
    ++n;
    if (!AcceptSym(Sym(',')) || Cur().seq == before) break;
  }
  ExpectSym(close);
  *args = static_cast<uint32_t>(u_.args.size());
  for (size_t i = 0; i < n; ++i)
    u_.args.push_back(i < kMaxArgs ? chains[i] : kNone);
  return static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n);
}

// Like ParseArguments, but each argument is a type, and the type indices go to u_.lists from *args
// onward. A closing ">=" that the lexer joined is taken whole, and pending_equals_ records that
// its "=" is already consumed.
uint16_t TDeclParser::ParseGenericArguments(uint32_t scope, uint32_t* args) {
  uint32_t types[kMaxArgs];
  size_t n = 0;
  while (!AtEnd() && !IsSym(Sym('>'))) {
    const uint32_t before = Cur().seq;
    const uint32_t type = ParseType(scope, kNone, false);
    if (n < kMaxArgs) types[n] = type;
    ++n;
    if (!AcceptSym(Sym(',')) || Cur().seq == before) break;
  }
  if (IsSym(Sym('>', '='))) {
    Take();
    pending_equals_ = true;
  } else {
    ExpectSym(Sym('>'));
  }
  *args = static_cast<uint32_t>(u_.lists.size());
  for (size_t i = 0; i < n; ++i)
    u_.lists.push_back(i < kMaxArgs ? types[i] : kNone);
  return static_cast<uint16_t>(n > 0xFFFF ? 0xFFFF : n);
}

// Scans the lookahead window from the "<". Only non-reserved names (plus string), "<", ">", "."
// and "," may appear. When a ">" brings the depth back to zero, the next token decides. For
// example, "if a < b then" gives false at "then" before any ">", while "TList<Integer>.Create"
// gives true. Running out of the window gives false.
bool TDeclParser::LooksLikeGenericArguments() {
  // "TList<Integer>.Create" or "Foo<T>(x)", not "a < b": a list of type
  // names closed by ">" and followed by what may follow a name.
  int depth = 0;
  for (size_t k = 0; k + 1 < TTokenStream::kLookahead; ++k) {
    const TTok& t = At(k);
    if (t.kind == TTokKind::kIdent) {
      if (IsReserved(t.name) && t.name != kWString) return false;
      continue;
    }
    if (t.kind != TTokKind::kSymbol) return false;
    if (t.sym == Sym('<')) {
      ++depth;
    } else if (t.sym == Sym('>')) {
      if (--depth > 0) continue;
      const TTok& next = At(k + 1);
      if (next.kind == TTokKind::kSymbol)
        return next.sym == Sym('.') || next.sym == Sym('(') ||
               next.sym == Sym(')') || next.sym == Sym(';') ||
               next.sym == Sym(',') || next.sym == Sym(']');
      return next.kind == TTokKind::kIdent &&
             (next.name == kWThen || next.name == kWDo || next.name == kWOf ||
              next.name == kWElse || next.name == kWEnd);
    } else if (t.sym != Sym('.') && t.sym != Sym(',')) {
      return false;
    }
  }
  return false;
}

// Chains a dotted name with generic arguments after any part, starting kLookup. A leading
// "specialize" is dropped. With no name there, it returns kNone and takes nothing. Unlike
// ParsePostfix, it takes no calls, indexes or derefs, and always reads "<" as generic arguments.
uint32_t TDeclParser::ParseNameChain(uint32_t scope, uint8_t flags) {
  if (IsWord(kWSpecialize) && IsName(1)) Take();
  if (!IsName()) return kNone;
  const size_t mark = scratch_.size();
  const TTok first = Take();
  PushName(first);
  for (;;) {
    if (IsSym(Sym('<'))) {
      const TPlace place = Take().place;
      uint32_t args = kNone;
      const uint16_t count = ParseGenericArguments(scope, &args);
      PushStep(TStepKind::kGenericArgs, place, count, args);
    } else if (IsSym(Sym('.')) && IsName(1)) {
      Take();
      PushName(Take());
    } else {
      break;
    }
  }
  return FinishChain(mark, scope, first.seq, TChainStart::kLookup, kNone,
                     flags);
}

}  // namespace tarnwick
