// Routine headings (with their qualified names, generic parameters,
// parameters, results and directives) and routine bodies.
#include <string>

#include "symbols/decl_parser.h"

namespace tarnwick {

namespace {

// Raises the parser's nesting count for as long as it lives and lowers it again when it goes out
// of scope, so every way out of a block puts depth_ back where it was.
struct TDepth {
  explicit TDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TDepth() { --depth_; }
  int& depth_;
};

// True for the words that may follow a routine heading as directives.
bool IsRoutineDirective(TName name, bool in_struct) {
  switch (name) {
    case kWAbstract:
    case kWAlias:
    case kWAssembler:
    case kWCdecl:
    case kWCompilerproc:
    case kWCppdecl:
    case kWCvar:
    case kWDeprecated:
    case kWDispid:
    case kWDynamic:
    case kWEnumerator:
    case kWExperimental:
    case kWExport:
    case kWExternal:
    case kWFar:
    case kWFar16:
    case kWFinal:
    case kWForward:
    case kWHardfloat:
    case kWInline:
    case kWInternconst:
    case kWInternproc:
    case kWInterrupt:
    case kWIocheck:
    case kWLibrary:
    case kWLocal:
    case kWMessage:
    case kWMs_abi_cvar:
    case kWMs_abi_default:
    case kWMwpascal:
    case kWNear:
    case kWNoinline:
    case kWNoreturn:
    case kWNostackframe:
    case kWOldfpccall:
    case kWOverload:
    case kWOverride:
    case kWPascal:
    case kWPlatform:
    case kWRegister:
    case kWReintroduce:
    case kWRtlproc:
    case kWSafecall:
    case kWSaveregisters:
    case kWSoftfloat:
    case kWStatic:
    case kWStdcall:
    case kWSyscall:
    case kWSysv_abi_cvar:
    case kWSysv_abi_default:
    case kWUnimplemented:
    case kWVarargs:
    case kWVectorcall:
    case kWVirtual:
    case kWWeakexternal:
    case kWWinapi:
      return true;
    case kWPublic:
      // In a class, "public" starts a visibility section.
      return !in_struct;
    default:
      return false;
  }
}

// One step of an FNV-1a style hash: xor in the value, then multiply by the 32-bit FNV prime. It is
// used both to hash spellings and to fold parameter signatures.
inline uint32_t Mix(uint32_t hash, uint32_t value) {
  return (hash ^ value) * 0x01000193u;
}

// A name as its spelling, not its number in one table: signatures are
// compared between units, which may have been read into other tables (a
// cache's, a helper thread's). The parser's own words number the same in
// every table.
uint32_t SpellingOf(const TNameTable& names, TName name) {
  // The parser's own words keep their number. Any other name is hashed from its text, so the same
  // spelling gives the same value whatever table it was read into.
  if (name < kWordCount) return name;
  uint32_t hash = 0x811C9DC5u;
  for (const char c : names.Text(name))
    hash = Mix(hash, static_cast<uint8_t>(c));
  return hash;
}

}  // namespace

// Gives a type a value that depends only on how it is spelled, for routine signatures. Named and
// specialized types take their chain's last name, so "System.Integer" and "Integer" match. Arrays
// mix a fixed marker with the value of n.a, strings give kWString, other kinds give one value per
// kind, and no type gives 0.
uint32_t TDeclParser::TypeSpelling(uint32_t type) const {
  if (type == kNone) return 0;
  const TTypeNode& n = u_.types[type];
  switch (n.kind) {
    case TTypeKind::kNamed:
    case TTypeKind::kSpecialize: {
      const TChain& c = u_.chains[n.a];
      // Walks the steps backwards so the last name step is the one that counts. A chain with no
      // name step gives 1.
      for (uint32_t i = c.count; i-- > 0;) {
        const TStep& s = u_.steps[c.first + i];
        if (s.kind == TStepKind::kName) return SpellingOf(names_, s.name);
      }
      return 1;
    }
    case TTypeKind::kArray:
      return Mix(0x40000000u, TypeSpelling(n.a));
    case TTypeKind::kString:
      return kWString;
    default:
      return 0x7F000000u + static_cast<uint32_t>(n.kind);
  }
}

// The order of these tests matters. The fpc spellings such as "alias:" must be accepted before the
// general rule below, which treats any word followed by ":", "," or "=" as a field or constant.
bool TDeclParser::AtDirective(bool in_struct) {
  if (IsSym(Sym('['))) return !in_struct;
  const TTok& t = Cur();
  if (t.kind != TTokKind::kIdent || t.escaped) return false;
  // fpc's own spellings: "alias: 'NAME'", "compilerproc: fpc_in_x".
  if ((t.name == kWAlias || t.name == kWCompilerproc ||
       t.name == kWInternproc || t.name == kWInternconst) &&
      IsSym(Sym(':'), 1))
    return true;
  // A field or constant that happens to share a directive's name.
  if (IsSym(Sym(':'), 1) || IsSym(Sym(','), 1) || IsSym(Sym('='), 1))
    return false;
  // Inside a struct, the visibility words are not taken as unknown directives, even when ";"
  // follows them.
  if (IsRoutineDirective(t.name, in_struct)) return true;
  // An unknown word alone before ";" can only be a directive, such as a
  // calling convention spelled through a macro.
  return !IsReserved(t.name) && IsSym(Sym(';'), 1) &&
         !(in_struct && (t.name == kWPrivate || t.name == kWProtected ||
                         t.name == kWPublished || t.name == kWStrict ||
                         t.name == kWAutomated));
}

// Reads directives for as long as AtDirective holds and folds what they mean into flags: forward,
// external (external, weakexternal, internproc and internconst, also inside brackets), overload
// and override. For example, "external 'lib' name 'f';" gives kDeclExternal.
uint16_t TDeclParser::ParseDirectives(uint32_t scope, bool in_struct) {
  uint16_t flags = 0;
  while (AtDirective(in_struct)) {
    // In the bracket form, every token up to "]" is taken. Only the external-like words among them
    // leave a flag.
    if (AcceptSym(Sym('['))) {
      // "[public, alias: 'NAME']", "[external name 'FPC_X']"
      while (!AtEnd() && !AcceptSym(Sym(']'))) {
        if (IsWord(kWExternal) || IsWord(kWWeakexternal) ||
            IsWord(kWInternproc) || IsWord(kWInternconst))
          flags |= kDeclExternal;
        Take();
      }
      AcceptSym(Sym(';'));
      continue;
    }
    const TName word = Take().name;
    if (word == kWForward) flags |= kDeclForward;
    if (word == kWExternal || word == kWWeakexternal || word == kWInternproc ||
        word == kWInternconst)
      flags |= kDeclExternal;
    if (word == kWOverload) flags |= kDeclOverload;
    if (word == kWOverride) flags |= kDeclOverride;
    // Arguments: "external LIB name 'x'", "message WM_PAINT", "dispid 3".
    while (!AtEnd() && !IsSym(Sym(';')) && !IsStopWord(true)) {
      // Names in a directive's arguments go through ParseExpr so their references are recorded.
      // The keywords "name", "index" and "delayed" and all other tokens are simply taken. If
      // nothing was consumed, one token is taken so the loop always moves on.
      const uint32_t before = Cur().seq;
      if (IsName() && !IsWord(kWName) && !IsWord(kWIndex) &&
          !IsWord(kWDelayed)) {
        ParseExpr(scope);
      } else {
        Take();
      }
      if (Cur().seq == before) Take();
    }
    AcceptSym(Sym(';'));
  }
  return flags;
}

// Reads a parameter list whose opening token is current, up to `close`. Each group "var a, b: T =
// d" declares its names in scope and gives them all the group's type. count grows by the group's
// size, and required grows by it only when there is no default. The signature folds modifier and
// type once per name and then the count, so "(a, b: Integer)" and "(a: Integer; b: Integer)" give
// the same signature.
void TDeclParser::ParseParams(uint32_t scope, uint32_t decl, uint16_t close) {
  Take();  // ( or [
  uint16_t count = 0;
  uint16_t required = 0;
  uint32_t signature = 0x811C9DC5u;
  while (!AtEnd() && !IsSym(close)) {
    const uint32_t before = Cur().seq;
    TName modifier = kNoName;
    // "out" and "constref" count as modifiers only when a name follows, so they can still be read
    // as parameter names.
    if (IsWord(kWVar) || IsWord(kWConst) ||
        ((IsWord(kWOut) || IsWord(kWConstref)) && IsName(1))) {
      modifier = Take().name;
    }
    if (IsSym(Sym('['))) {
      // "const [ref] X"
      while (!AtEnd() && !AcceptSym(Sym(']'))) Take();
    }
    // names_read_ works as a stack from `first`, and it is cut back before the type is read.
    const size_t first = names_read_.size();
    while (IsName()) {
      names_read_.push_back(Take());
      if (!AcceptSym(Sym(','))) break;
    }
    const size_t n = names_read_.size() - first;
    // Remembers where this group's declarations start, so their type can be filled in once
    // ParseType has read it.
    const uint32_t first_decl = static_cast<uint32_t>(u_.decls.size());
    for (size_t i = 0; i < n; ++i)
      AddDecl(TDeclKind::kParam, names_read_[first + i], scope);
    names_read_.resize(first);
    uint32_t type = kNone;
    if (AcceptSym(Sym(':'))) {
      TDepth depth(depth_);
      type = ParseType(scope, kNone, false);
    }
    bool has_default = false;
    // When a ">=" closed generic arguments in the type, its "=" has already been read, so the
    // default expression starts right here.
    if (pending_equals_ || AcceptSym(Sym('='))) {
      pending_equals_ = false;
      ParseExpr(scope);
      has_default = true;
    }
    for (size_t i = 0; i < n; ++i) {
      u_.decls[first_decl + i].type = type;
      signature = Mix(Mix(signature, modifier), TypeSpelling(type));
    }
    count = static_cast<uint16_t>(count + n);
    if (!has_default) required = static_cast<uint16_t>(required + n);
    if (AcceptSym(Sym(';'))) continue;
    if (IsSym(close)) break;
    // Recovery: skips tokens while counting "(" and "[" nesting. It stops at `close` or ";" at
    // nesting zero, or at a stop word.
    Warn(Cur(), "cannot read this as Pascal: unexpected " + Describe(Cur()));
    // Up to this list's end, or to what follows a broken list.
    int nesting = 0;
    while (!AtEnd() && !IsStopWord(true)) {
      if (IsSym(Sym('(')) || IsSym(Sym('['))) ++nesting;
      if (nesting == 0 && (IsSym(close) || IsSym(Sym(';')))) break;
      if ((IsSym(Sym(')')) || IsSym(Sym(']'))) && nesting > 0) --nesting;
      Take();
    }
    if (AcceptSym(Sym(';'))) continue;
    // No token was taken since this group began, so the list is left rather than looping forever.
    if (Cur().seq == before) break;
    if (!IsSym(close)) break;
  }
  ExpectSym(close);
  // With kNone there is no routine record to update; the parameters are still declared.
  if (decl != kNone) {
    u_.decls[decl].params = count;
    u_.decls[decl].required = required;
    u_.decls[decl].signature = Mix(signature, count);
  }
}

// Where, after "<", the matching ">" is followed by "." ("TFoo<T>.Bar").
static bool GenericThenDot(TTokenStream& ts) {
  int depth = 0;
  // Looks at no more than kLookahead-1 tokens so that Peek(k + 1) stays inside the window. "(",
  // ";" or ":", the end of input, or an exhausted window all mean the "<" starts the routine's own
  // generic parameters.
  for (size_t k = 0; k + 1 < TTokenStream::kLookahead; ++k) {
    const TTok& t = ts.Peek(k);
    if (t.kind == TTokKind::kEnd) return false;
    if (t.kind != TTokKind::kSymbol) continue;
    if (t.sym == Sym('<')) ++depth;
    if (t.sym == Sym('>') && --depth == 0) {
      const TTok& next = ts.Peek(k + 1);
      return next.kind == TTokKind::kSymbol && next.sym == Sym('.');
    }
    if (t.sym == Sym('(') || t.sym == Sym(';') || t.sym == Sym(':'))
      return false;
  }
  return false;
}

// An operator's symbol, named by its spelling ("+", "**"): "**" and "><"
// come as two symbols.
TTok TDeclParser::OperatorName() {
  // A second symbol is joined unless it is "(". Each symbol packs up to two characters, low byte
  // first, and zero bytes are left out, so "*" followed by "*" becomes the name "**".
  TTok op = Take();
  uint16_t second = 0;
  if (Cur().kind == TTokKind::kSymbol && !IsSym(Sym('('))) second = Take().sym;
  std::string text;
  for (uint16_t sym : {op.sym, second}) {
    for (char c :
         {static_cast<char>(sym & 0xFF), static_cast<char>(sym >> 8)}) {
      if (c != '\0') text += c;
    }
  }
  op.name = names_.Intern(text);
  return op;
}

// Reads a heading and records the routine in scope, with an inner scope holding its generic
// parameters, parameters and result. It then reads the directives, and the body when the routine
// may have one. The prefix loop runs twice so "class generic" and "generic class" are both
// accepted.
void TDeclParser::ParseRoutine(uint32_t scope, TPart part, bool in_struct) {
  uint16_t flags = 0;
  for (int i = 0; i < 2; ++i) {
    if (AcceptWord(kWClass)) flags |= kDeclClassMember;
    AcceptWord(kWGeneric);
  }
  const TName kind = Take().name;
  const bool function = kind == kWFunction || kind == kWOperator;
  if (kind == kWConstructor) flags |= kDeclConstructor;
  if (kind == kWOperator) flags |= kDeclOperator;

  // The name: "Foo", "TFoo.Bar", "TFoo<T>.Bar", an operator's symbol.
  const size_t first = names_read_.size();
  bool generic_params = false;
  if (kind == kWOperator && Cur().kind == TTokKind::kSymbol) {
    names_read_.push_back(OperatorName());
  } else {
    // Operator names may be reserved words such as "and", so any identifier is accepted for them.
    while (IsName() || (kind == kWOperator && Cur().kind == TTokKind::kIdent)) {
      names_read_.push_back(Take());
      // A "<" either belongs to a qualifier such as "TFoo<T>.Bar", which is skipped up to its
      // matching ">", or starts the routine's own generic parameters, which are read later into
      // the inner scope.
      if (IsSym(Sym('<'))) {
        if (!GenericThenDot(ts_)) {
          generic_params = true;
          break;
        }
        int depth = 0;
        while (!AtEnd()) {
          if (IsSym(Sym('<'))) ++depth;
          if (IsSym(Sym('>')) && --depth == 0) {
            Take();
            break;
          }
          Take();
        }
      }
      if (IsSym(Sym('.')) && IsName(1)) {
        Take();
        continue;
      }
      if (kind == kWOperator && IsSym(Sym('.')) &&
          At(1).kind == TTokKind::kSymbol) {
        // "class operator TPoint.+(...)": the method is a symbol.
        Take();
        names_read_.push_back(OperatorName());
      }
      break;
    }
  }
  const size_t parts = names_read_.size() - first;
  if (parts == 0) {
    names_read_.resize(first);
    Unexpected(true);
    return;
  }
  const TTok name = names_read_.back();
  uint32_t qualifier = kNone;
  // Every part but the last becomes a heading chain stored as the qualifier, and the routine is
  // marked hidden. For "TFoo.Bar", the chain is "TFoo" and the name is Bar.
  if (parts > 1) {
    const size_t mark = scratch_.size();
    for (size_t i = 0; i + 1 < parts; ++i) PushName(names_read_[first + i]);
    // An interface method mapping records both chains but declares nothing.
    if (in_struct && IsSym(Sym('='))) {
      // "procedure IFoo.Bar = MyBar;": maps an interface's method.
      PushName(name);
      const uint32_t seq = names_read_[first].seq;
      names_read_.resize(first);
      FinishChain(mark, scope, seq, TChainStart::kLookup, kNone, kChainHeading);
      Take();
      ParseNameChain(scope, kChainHeading);
      AcceptSym(Sym(';'));
      return;
    }
    qualifier = FinishChain(mark, scope, names_read_[first].seq,
                            TChainStart::kLookup, kNone, kChainHeading);
  }
  names_read_.resize(first);

  const uint32_t d = AddDecl(TDeclKind::kRoutine, name, scope);
  if (qualifier != kNone) {
    u_.decls[d].qualifier = qualifier;
    flags |= kDeclHidden;
  }
  const uint32_t inner = AddScope(TScopeKind::kRoutine, scope, d);
  u_.decls[d].inner = inner;
  if (generic_params) ParseGenericParams(inner);
  // Cleared before the parameters, so only a ">=" read inside a parameter's type makes ParseParams
  // take a default.
  pending_equals_ = false;
  if (IsSym(Sym('('))) ParseParams(inner, d, Sym(')'));
  if (function) {
    if (kind == kWOperator && IsName() && IsSym(Sym(':'), 1)) {
      // "operator +(a, b: T) r: T": the result has a name.
      const uint32_t r = AddDecl(TDeclKind::kResult, Take(), inner);
      Take();
      TDepth depth(depth_);
      u_.decls[r].type = ParseType(inner, kNone, false);
      u_.decls[d].type = u_.decls[r].type;
    } else if (AcceptSym(Sym(':'))) {
      TDepth depth(depth_);
      u_.decls[d].type = ParseType(inner, kNone, false);
    }
  }
  // The ";" may be left out when a directive follows at once, as in "procedure X cdecl;", or when
  // "=" follows. Otherwise a missing ";" is warned about.
  if (!AcceptSym(Sym(';')) && !AtDirective(in_struct)) {
    if (!IsSym(Sym('='))) ExpectSym(Sym(';'));
  }
  flags |= ParseDirectives(inner, in_struct);
  // Only routines outside the interface and outside structs, and without forward or external, have
  // a body to read.
  const bool body = part != TPart::kInterface && !in_struct &&
                    (flags & (kDeclForward | kDeclExternal)) == 0;
  if (body) flags |= kDeclHasBody;
  u_.decls[d].flags |= flags;
  // Where the mode has Result, a function with a body gets an implicit Result in its inner scope,
  // carrying the function's type.
  if (body && function && has_result_) {
    TTok result = name;
    result.name = kWResult;
    const uint32_t r = AddDecl(TDeclKind::kResult, result, inner);
    u_.decls[r].flags |= kDeclImplicit;
    u_.decls[r].type = u_.decls[d].type;
  }
  if (body) ParseBody(inner);
}

// Reads the local declarations, then "begin...end" or an asm block. When neither follows, it warns
// and returns.
void TDeclParser::ParseBody(uint32_t scope) {
  ParseDeclarations(scope, TPart::kRoutine);
  if (IsWord(kWBegin)) {
    ParseCompound(scope);
  } else if (IsWord(kWAsm)) {
    SkipAsm();
  } else {
    Warn(Cur(), "cannot read this as Pascal: expected \"BEGIN\" but found " +
                    Describe(Cur()));
    return;
  }
  // The closing ";" may be left out before "end", at the end of input, or before the "." that ends
  // a program.
  if (!AcceptSym(Sym(';')) && !IsWord(kWEnd) && !AtEnd() && !IsSym(Sym('.')))
    ExpectSym(Sym(';'));
}

}  // namespace tarnwick
