/*
 * Parses one Pascal unit, program, library or package into a TUnitIndex: declarations, scopes,
 * type nodes, uses entries, used operators and facts about initialization code. Run chooses a
 * top-level parser by the first token, and sections descend through ParseDeclarations into const,
 * type, var and routine parsers. Errors go to the warning sink, and Unexpected recovers by
 * skipping to a ';' or a stop word. Loops compare Cur().seq before and after each pass and take a
 * token when nothing moved, which guarantees progress. Mode flags are refreshed where directives
 * may have changed them. Finish links forward class declarations and builds the lookup table.
 */
#include "symbols/decl_parser.h"

#include "pascal/modes.h"
#include "symbols/operators.h"
#include "symbols/parse_unit.h"

namespace tarnwick {

TDeclParser::TDeclParser(TPreprocessor& source, TNameTable& names,
                         const TWarningSink& warn, TUnitIndex* out,
                         bool interface_only)
    : ts_(source, names, &out->files),
      names_(names),
      warn_(warn),
      u_(*out),
      interface_only_(interface_only) {
  // Sets the mode flags so IsReserved answers correctly from the first token.
  RefreshMode();
}

void TDeclParser::RefreshMode() {
  const TDialect& d = ts_.Dialect();
  // Flags are recomputed only after a directive changes the mode switches, or before a mode has
  // been recorded.
  if (u_.modeswitches == d.modeswitches && !u_.mode.empty()) return;
  // Outside the Free Pascal dialect, an unset mode is recorded as "DELPHI".
  u_.mode = d.mode.empty() && !d.free_pascal ? "DELPHI" : d.mode;
  u_.modeswitches = d.modeswitches;
  classes_ = HasModeSwitch(d, kMsClass);
  exceptions_ = HasModeSwitch(d, kMsExcept);
  fpc_words_ = HasModeSwitch(d, kMsFpc);
  has_result_ = HasModeSwitch(d, kMsResult);
  delphi_ = HasModeSwitch(d, kMsDelphi);
}

// Names below kWordCount are keywords. Those up to kLastAlwaysReserved are always reserved, and
// the rest only under their mode switch. For example, "class" is reserved only with classes_.
bool TDeclParser::IsReserved(TName name) const {
  if (name == kNoName || name >= kWordCount) return false;
  if (name <= kLastAlwaysReserved) return true;
  switch (name) {
    case kWAs:
    case kWClass:
    case kWDispinterface:
    case kWIs:
      return classes_;
    case kWExcept:
    case kWFinally:
    case kWRaise:
    case kWTry:
      return exceptions_;
    case kWOperator:
    case kWCppclass:
      return fpc_words_;
    default:
      return false;
  }
}

std::string TDeclParser::Describe(const TTok& t) const {
  switch (t.kind) {
    case TTokKind::kEnd:
      return "the end of the file";
    case TTokKind::kIdent:
      return "\"" + std::string(names_.Text(t.name)) + "\"";
    case TTokKind::kNumber:
      return "a number";
    case TTokKind::kString:
      return "a string";
    case TTokKind::kSymbol: {
      // A symbol packs up to two characters, the first in the low byte and the second in the high
      // byte, as ":=" would be.
      std::string text(1, static_cast<char>(t.sym & 0xFF));
      if ((t.sym >> 8) != 0) text += static_cast<char>(t.sym >> 8);
      return "\"" + text + "\"";
    }
  }
  return "";
}

void TDeclParser::Warn(const TTok& at, const std::string& text) {
  // One warning per place: recovery may pass the same token twice.
  if (at.seq == last_warning_seq_) return;
  last_warning_seq_ = at.seq;
  if (!warn_) return;
  const uint32_t file = at.place.file;
  const int line = at.place.line == 0 ? 1 : static_cast<int>(at.place.line);
  warn_(file < u_.files.size() ? ts_.HostPath(file) : std::string(), line,
        text);
}

void TDeclParser::ExpectSym(uint16_t sym) {
  if (AcceptSym(sym)) return;
  std::string text(1, static_cast<char>(sym & 0xFF));
  if ((sym >> 8) != 0) text += static_cast<char>(sym >> 8);
  Warn(Cur(), "cannot read this as Pascal: expected \"" + text +
                  "\" but found " + Describe(Cur()));
}

void TDeclParser::ExpectWord(TName word) {
  if (AcceptWord(word)) return;
  Warn(Cur(), "cannot read this as Pascal: expected \"" +
                  std::string(names_.Text(word)) + "\" but found " +
                  Describe(Cur()));
}

// Marks where recovery stops. Section words stop only in declarations, and until, except and
// finally only in statements. An escaped identifier never stops recovery.
bool TDeclParser::IsStopWord(bool declarations) {
  const TTok& t = Cur();
  if (t.kind == TTokKind::kEnd) return true;
  if (t.kind != TTokKind::kIdent || t.escaped) return false;
  switch (t.name) {
    case kWEnd:
    case kWImplementation:
    case kWInitialization:
    case kWFinalization:
    case kWBegin:
      return true;
    case kWUntil:
      return !declarations;
    case kWExcept:
    case kWFinally:
      return !declarations && exceptions_;
    case kWConst:
    case kWType:
    case kWVar:
    case kWThreadvar:
    case kWResourcestring:
    case kWLabel:
    case kWProcedure:
    case kWFunction:
    case kWConstructor:
    case kWDestructor:
    case kWExports:
    case kWProperty:
      return declarations;
    default:
      return false;
  }
}

// After warning, it takes at least one token unless already at a stop word. It then skips up to
// and including a ';' at bracket depth zero, or up to a stop word. So in "f(a; b);" the inner ';'
// is passed over.
void TDeclParser::Unexpected(bool declarations) {
  Warn(Cur(), "cannot read this as Pascal: unexpected " + Describe(Cur()));
  if (IsStopWord(declarations)) return;
  Take();
  int parens = 0;
  while (!AtEnd()) {
    if (IsSym(Sym('(')) || IsSym(Sym('['))) ++parens;
    // Depth only falls while positive, so a stray ')' cannot drive it below zero.
    if ((IsSym(Sym(')')) || IsSym(Sym(']'))) && parens > 0) --parens;
    if (parens == 0 && AcceptSym(Sym(';'))) return;
    if (IsStopWord(declarations)) return;
    Take();
  }
}

// Looks ahead without consuming. "generic" counts as a prefix only when not followed by '=', ':'
// or ','. So "generic = 5;" stays a declaration named generic.
bool TDeclParser::StartsRoutine() {
  // [generic] [class] procedure..., in either order of the first two.
  size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    if (IsWord(kWClass, at) ||
        (IsWord(kWGeneric, at) && !IsSym(Sym('='), at + 1) &&
         !IsSym(Sym(':'), at + 1) && !IsSym(Sym(','), at + 1)))
      ++at;
  }
  // "operator" starts a routine only after a prefix, when reserved, or when not followed by '='.
  return IsWord(kWProcedure, at) || IsWord(kWFunction, at) ||
         IsWord(kWConstructor, at) || IsWord(kWDestructor, at) ||
         (IsWord(kWOperator, at) &&
          (at > 0 || IsReserved(kWOperator) || !IsSym(Sym('='), at + 1)));
}

// A word followed by ':', '=' or ',' is a declared name, as in "public: Integer". "strict" counts
// only before private or protected.
bool TDeclParser::AtVisibilityWord() {
  if (IsSym(Sym(':'), 1) || IsSym(Sym('='), 1) || IsSym(Sym(','), 1))
    return false;
  return IsWord(kWPrivate) || IsWord(kWProtected) || IsWord(kWPublic) ||
         IsWord(kWPublished) || IsWord(kWAutomated) ||
         (IsWord(kWStrict) && (IsWord(kWPrivate, 1) || IsWord(kWProtected, 1)));
}

// Fails at kMaxDepth. deep_warned_ makes the warning appear once per parser.
bool TDeclParser::Deeper() {
  if (depth_ < kMaxDepth) return true;
  if (deep_warned_++ == 0)
    Warn(Cur(), "cannot read this as Pascal: nested too deeply");
  return false;
}

uint32_t TDeclParser::AddDecl(TDeclKind kind, const TTok& name,
                              uint32_t scope) {
  // Made in place: one made aside and copied in is read back before its
  // piecewise stores have landed, which stalls.
  const uint32_t index = static_cast<uint32_t>(u_.decls.size());
  TDecl& d = u_.decls.emplace_back();
  d.name = name.name;
  d.kind = kind;
  d.visibility = visibility_;
  d.scope = scope;
  d.place = name.place;
  d.seq = name.seq;
  // Each declaration starts as its own canonical one, and Finish repoints forward class
  // declarations.
  d.canonical = index;
  return index;
}

uint32_t TDeclParser::AddScope(TScopeKind kind, uint32_t parent, uint32_t owner,
                               uint32_t node) {
  u_.scopes.push_back(TScope{kind, parent, owner, node});
  return static_cast<uint32_t>(u_.scopes.size() - 1);
}

// Sets the operator bit for each symbol in u_.operators_used. Two one-byte tokens at adjacent
// offsets of one file combine, so '*' at 40 and '*' at 41 set the bit for "**".
void TDeclParser::NoteSymbol(const TTok& t) {
  const char a = static_cast<char>(t.sym & 0xFF);
  const char b = static_cast<char>(t.sym >> 8);
  uint32_t bit = SymbolOperatorBit(a, b);
  if (b == '\0' && last_symbol_ != '\0' && last_symbol_file_ == t.place.file &&
      last_symbol_offset_ + 1 == t.place.offset) {
    const char first = last_symbol_;
    if ((first == '*' && a == '*') || (first == '>' && a == '<'))
      bit = SymbolOperatorBit(first, a);
  }
  u_.operators_used |= bit;
  // Only a one-byte symbol may start "**" or "><" with the next.
  last_symbol_ = b == '\0' ? a : '\0';
  last_symbol_file_ = t.place.file;
  last_symbol_offset_ = t.place.offset;
}

uint32_t TDeclParser::AddType(TTypeKind kind, uint32_t a, uint32_t b,
                              uint32_t c) {
  TTypeNode& n = u_.types.emplace_back();
  n.kind = kind;
  n.a = a;
  n.b = b;
  n.c = c;
  return static_cast<uint32_t>(u_.types.size() - 1);
}

// A single part keeps its name without interning again. Otherwise the parts' texts are joined with
// '.' and interned.
TName TDeclParser::JoinDotted(const std::vector<TTok>& parts) {
  if (parts.size() == 1) return parts[0].name;
  std::string text;
  for (const TTok& p : parts) {
    if (!text.empty()) text += '.';
    text += names_.Text(p.name);
  }
  return names_.Intern(text);
}

void TDeclParser::Run() {
  RefreshMode();
  if (IsWord(kWUnit)) {
    ParseUnitFile();
  } else if (IsWord(kWPackage) && IsName(1)) {
    ParsePackage();
  } else {
    ParseProgram();
  }
  // The compiler reads one token past the final "." and the directives on
  // the way with it, before it gives its hints at the unit's end.
  Cur();
  // Must follow the final Cur(), so changes made by directives read with that last token are
  // included.
  u_.message_changes = std::move(ts_.message_changes());
  Finish();
}

// For "A.B.C", it adds namespace declarations named "A" and "A.B" and then the unit "A.B.C", all
// at the first part's place. The unit is added last, which unit_decl relies on.
void TDeclParser::DeclareUnitName(const std::vector<TTok>& parts, TName name,
                                  uint32_t scope, uint16_t flags) {
  // A dotted name's leading parts name namespaces, so "A.B.X" can be read
  // as unit A.B's X.
  std::vector<TTok> prefix;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    prefix.push_back(parts[i]);
    const uint32_t ns = AddDecl(TDeclKind::kNamespace, parts[0], scope);
    u_.decls[ns].name = JoinDotted(prefix);
    u_.decls[ns].flags |= kDeclUsesEntry;
  }
  const uint32_t d = AddDecl(TDeclKind::kUnit, parts[0], scope);
  u_.decls[d].name = name;
  u_.decls[d].flags |= flags;
}

void TDeclParser::ParseUnitFile() {
  Take();  // unit
  std::vector<TTok> parts;
  while (IsName()) {
    parts.push_back(Take());
    // A '.' not followed by a name ends the dotted name.
    if (!IsSym(Sym('.')) || !IsName(1)) break;
    Take();
  }
  // The interface scope is made before the name is declared, so the unit's own declaration lives
  // in it.
  u_.interface_scope = AddScope(TScopeKind::kInterface, kNone);
  if (parts.empty()) {
    Warn(Cur(), "cannot read this as Pascal: the unit has no name");
  } else {
    u_.name = JoinDotted(parts);
    DeclareUnitName(parts, u_.name, u_.interface_scope, 0);
    u_.unit_decl = static_cast<uint32_t>(u_.decls.size() - 1);
  }
  SkipHints();
  ExpectSym(Sym(';'));
  // Directives between the header and "interface" may change the mode.
  RefreshMode();
  const uint32_t iface = u_.interface_scope;
  if (AcceptWord(kWInterface)) {
    RefreshMode();
    if (AcceptWord(kWUses)) ParseUses(iface, false);
    RefreshMode();
    for (;;) {
      const uint32_t before = Cur().seq;
      ParseDeclarations(iface, TPart::kInterface);
      if (AtEnd() || IsWord(kWImplementation)) break;
      Unexpected(true);
      // Unexpected takes nothing at a stop word, so this take keeps the loop moving.
      if (Cur().seq == before) Take();
    }
  } else {
    Warn(Cur(),
         "cannot read this as Pascal: expected \"INTERFACE\" but found " +
             Describe(Cur()));
  }
  // Made even for interface-only parses, with the interface scope as its parent. Name lookups at
  // the unit's end use this scope.
  u_.implementation_scope = AddScope(TScopeKind::kImplementation, iface);
  if (interface_only_) return;
  const uint32_t impl = u_.implementation_scope;
  for (;;) {
    const uint32_t before = Cur().seq;
    if (AcceptWord(kWImplementation)) {
      if (AcceptWord(kWUses)) ParseUses(impl, true);
      ParseDeclarations(impl, TPart::kImplementation);
    } else if (IsWord(kWInitialization) || IsWord(kWFinalization) ||
               IsWord(kWBegin)) {
      // Each initialization, finalization or begin section is handled by ParseInitialization.
      ParseInitialization(impl);
    } else if (AcceptWord(kWEnd)) {
      AcceptSym(Sym('.'));
      break;
    } else if (AtEnd()) {
      Warn(Cur(), "cannot read this as Pascal: the unit has no final \"END.\"");
      break;
    } else {
      ParseDeclarations(impl, TPart::kImplementation);
      // A token no declaration parser took is reported and then skipped, so the loop always
      // advances.
      if (Cur().seq == before) Unexpected(true);
      if (Cur().seq == before) Take();
    }
  }
}

// Reads consecutive initialization, finalization or begin sections and returns at any other token.
// Anything left after a section's statements that is not another section or "end" goes through
// recovery.
void TDeclParser::ParseInitialization(uint32_t scope) {
  for (;;) {
    if (!AcceptWord(kWInitialization) && !AcceptWord(kWFinalization) &&
        !AcceptWord(kWBegin))
      return;
    ParseInitStatements(scope);
    if (!IsWord(kWInitialization) && !IsWord(kWFinalization) &&
        !IsWord(kWEnd)) {
      if (AtEnd()) return;
      Unexpected(false);
      if (IsWord(kWBegin)) Take();
    }
  }
}

// ParseStatementList, telling code from no code: empty statements are
// none, and an "if" without "else" may be none.
void TDeclParser::ParseInitStatements(uint32_t scope) {
  for (;;) {
    if (AtListEnd()) return;
    const uint32_t before = Cur().seq;
    // An "if" without "else" whose "then" was really found after it in the same file records its
    // condition. The condition is stored as a file offset span from just past "if" to the start of
    // "then", instead of as code. An "else" always means code.
    if (IsWord(kWIf)) {
      const TTok word = Take();
      ParseExpr(scope);
      const TTok then = Cur();
      ExpectWord(kWThen);
      // The then-part is optional, so "if C then;" parses no statement.
      if (!IsWord(kWElse) && !IsSym(Sym(';')) && !AtListEnd())
        ParseStatement(scope);
      if (AcceptWord(kWElse)) {
        ParseStatement(scope);
        u_.has_init_code = true;
      } else if (then.kind == TTokKind::kIdent && then.name == kWThen &&
                 then.place.file == word.place.file &&
                 then.place.offset > word.place.offset + word.length) {
        u_.init_conditions.push_back({word.place.file,
                                      word.place.offset + word.length,
                                      then.place.offset});
      } else {
        u_.has_init_code = true;
      }
    } else if (!IsSym(Sym(';'))) {
      ParseStatement(scope);
      u_.has_init_code = true;
    }
    // A ';' separates statements. Otherwise the list must end, or recovery runs.
    if (AcceptSym(Sym(';'))) continue;
    if (AtListEnd()) return;
    Unexpected(false);
    if (Cur().seq == before) Take();
  }
}

void TDeclParser::ParseProgram() {
  const bool library = IsWord(kWLibrary);
  u_.is_program = true;
  // A program has one scope serving as both interface and implementation.
  u_.interface_scope = AddScope(TScopeKind::kInterface, kNone);
  u_.implementation_scope = u_.interface_scope;
  const uint32_t scope = u_.interface_scope;
  // The "program" or "library" header is optional. Without it, parsing goes straight to the uses
  // clause.
  if (IsWord(kWProgram) || library) {
    Take();
    std::vector<TTok> parts;
    while (IsName()) {
      parts.push_back(Take());
      if (!IsSym(Sym('.')) || !IsName(1)) break;
      Take();
    }
    if (!parts.empty()) {
      u_.name = JoinDotted(parts);
      DeclareUnitName(parts, u_.name, scope, 0);
      u_.unit_decl = static_cast<uint32_t>(u_.decls.size() - 1);
    }
    if (AcceptSym(Sym('('))) {
      // The program's parameters (input, output) name files, not symbols.
      while (!AtEnd() && !IsSym(Sym(')')) && !IsSym(Sym(';'))) Take();
      AcceptSym(Sym(')'));
    }
    SkipHints();
    ExpectSym(Sym(';'));
  }
  RefreshMode();
  if (AcceptWord(kWUses)) ParseUses(scope, false);
  RefreshMode();
  for (;;) {
    const uint32_t before = Cur().seq;
    ParseDeclarations(scope, TPart::kProgram);
    if (AcceptWord(kWBegin)) {
      ParseStatementList(scope);
      ExpectWord(kWEnd);
      AcceptSym(Sym('.'));
      break;
    }
    if (AcceptWord(kWEnd)) {
      AcceptSym(Sym('.'));
      break;
    }
    if (AtEnd()) break;
    // Recovery runs only when the declarations consumed nothing, and a further take guarantees
    // progress.
    if (Cur().seq == before) Unexpected(true);
    if (Cur().seq == before) Take();
  }
}

// A package's "contains" entries are recorded as interface uses entries, while "requires" lists
// are skipped up to their ';'.
void TDeclParser::ParsePackage() {
  Take();  // package
  u_.is_program = true;
  u_.interface_scope = AddScope(TScopeKind::kInterface, kNone);
  u_.implementation_scope = u_.interface_scope;
  std::vector<TTok> parts;
  while (IsName()) {
    parts.push_back(Take());
    if (!IsSym(Sym('.')) || !IsName(1)) break;
    Take();
  }
  if (!parts.empty()) {
    u_.name = JoinDotted(parts);
    DeclareUnitName(parts, u_.name, u_.interface_scope, 0);
    u_.unit_decl = static_cast<uint32_t>(u_.decls.size() - 1);
  }
  ExpectSym(Sym(';'));
  while (!AtEnd() && !IsWord(kWEnd)) {
    const uint32_t before = Cur().seq;
    if (AcceptWord(kWRequires)) {
      // Required packages are packages, not units of this program.
      while (!AtEnd() && !AcceptSym(Sym(';'))) Take();
    } else if (AcceptWord(kWContains)) {
      ParseUses(u_.interface_scope, false);
    } else {
      Unexpected(true);
    }
    if (Cur().seq == before) Take();
  }
  AcceptWord(kWEnd);
  AcceptSym(Sym('.'));
}

// Each entry is a dotted name, optionally followed by "in" and a file string. It becomes a name
// chain, a TUsedUnit and the namespace and unit declarations from DeclareUnitName.
void TDeclParser::ParseUses(uint32_t scope, bool implementation) {
  for (;;) {
    if (!IsName()) {
      Unexpected(true);
      return;
    }
    std::vector<TTok> parts;
    while (IsName()) {
      parts.push_back(Take());
      if (!IsSym(Sym('.')) || !IsName(1)) break;
      Take();
    }
    const TName name = JoinDotted(parts);
    const size_t mark = scratch_.size();
    PushName(parts[0]);
    // The pushed name is replaced by the joined dotted name, so the chain carries "A.B" as one
    // name.
    scratch_.back().name = name;
    const uint32_t chain =
        FinishChain(mark, scope, parts[0].seq, TChainStart::kUnitName);
    u_.uses.push_back(TUsedUnit{name, chain, implementation});
    DeclareUnitName(parts, name, scope, kDeclUsesEntry);
    if (AcceptWord(kWIn)) {
      if (Cur().kind == TTokKind::kString) Take();
    }
    if (AcceptSym(Sym(','))) continue;
    if (IsSym(Sym(';'))) {
      (implementation ? u_.implementation_uses_end : u_.interface_uses_end) =
          Take().seq;
      return;
    }
    Unexpected(true);
    return;
  }
}

// Reads sections until a word that ends declarations. Depth is checked each pass so deeply nested
// routines stop with one warning.
void TDeclParser::ParseDeclarations(uint32_t scope, TPart part) {
  for (;;) {
    if (!Deeper()) {
      Unexpected(true);
      return;
    }
    const uint32_t before = Cur().seq;
    const TTok& t = Cur();
    if (t.kind == TTokKind::kEnd) return;
    if (StartsRoutine()) {
      ++depth_;
      ParseRoutine(scope, part, false);
      --depth_;
    } else if (t.kind == TTokKind::kIdent && !t.escaped) {
      switch (t.name) {
        case kWConst:
          Take();
          ParseConstSection(scope, TDeclKind::kConst);
          break;
        case kWResourcestring:
          Take();
          ParseConstSection(scope, TDeclKind::kResourceString);
          break;
        case kWType:
          Take();
          ParseTypeSection(scope);
          break;
        case kWVar:
          Take();
          ParseVarSection(scope, TDeclKind::kVar);
          break;
        case kWThreadvar:
          Take();
          ParseVarSection(scope, TDeclKind::kThreadVar);
          break;
        case kWLabel:
          Take();
          ParseLabelSection(scope);
          break;
        case kWExports:
          Take();
          ParseExports(scope);
          break;
        case kWProperty:
          // A unit's own property, read and written through routines.
          ParseProperty(scope, false);
          break;
        case kWBegin:
        case kWAsm:
        case kWEnd:
        case kWImplementation:
        case kWInitialization:
        case kWFinalization:
          return;
        case kWInterface:
          // In the interface part, a second "interface" is an error. Elsewhere it ends the
          // declarations.
          if (part != TPart::kInterface) return;
          Unexpected(true);
          break;
        default:
          Unexpected(true);
          break;
      }
    } else if (!AcceptSym(Sym(';'))) {
      Unexpected(true);
    }
    if (Cur().seq == before && !AtEnd()) Take();
  }
}

void TDeclParser::SkipHints() {
  for (;;) {
    // "deprecated" may carry a message string, and "library" is treated as a hint word here.
    if (IsWord(kWDeprecated)) {
      Take();
      if (Cur().kind == TTokKind::kString) Take();
    } else if (IsWord(kWPlatform) || IsWord(kWExperimental) ||
               IsWord(kWUnimplemented) || IsWord(kWLibrary)) {
      Take();
    } else {
      return;
    }
  }
}

void TDeclParser::ParseConstSection(uint32_t scope, TDeclKind kind) {
  // The section ends at a routine or, inside a class, at a visibility word.
  while (IsName() && !StartsRoutine() && !AtVisibilityWord()) {
    if (!Deeper()) return;
    const TTok name = Take();
    const uint32_t d = AddDecl(kind, name, scope);
    if (AcceptSym(Sym(':'))) {
      ++depth_;
      const uint32_t type = ParseType(scope, d, false);
      u_.decls[d].type = type;
      SkipHints();  // "C: Boolean platform = False"
      if (AcceptSym(Sym('=')) || IsSym(Sym('('))) ParseTypedConst(scope, type);
      --depth_;
    } else if (AcceptSym(Sym('='))) {
      ++depth_;
      const TExprInfo value = ParseExpr(scope);
      --depth_;
      // "C = TFoo(x)" has the type of its value.
      if (value.chain != kNone)
        u_.decls[d].type = AddType(TTypeKind::kTypeOfChain, value.chain);
    } else {
      Unexpected(true);
      // Unexpected has already skipped past the ';', so the loop restarts at the next name.
      continue;
    }
    SkipHints();
    if (!AcceptSym(Sym(';'))) {
      Unexpected(true);
      continue;
    }
    // A typed constant may be exported too: "C: T = (...); cvar; public;".
    SkipVarModifiers(scope);
  }
}

// A '(' followed by a name and ':' is a record value. Its fields resolve as members of `type`, and
// each field value is typed kMemberOf(type, field). Other parentheses hold elements typed
// kElementOf(type).
void TDeclParser::ParseTypedConst(uint32_t scope, uint32_t type) {
  if (!Deeper()) {
    Unexpected(true);
    return;
  }
  ++depth_;
  if (IsSym(Sym('('))) {
    if (IsName(1) && IsSym(Sym(':'), 2)) {
      // A record's value: "(X: 1; Y: 2)", each name a field of `type`.
      Take();
      while (IsName() && IsSym(Sym(':'), 1)) {
        const size_t mark = scratch_.size();
        const TTok field = Take();
        PushName(field);
        FinishChain(mark, scope, field.seq, TChainStart::kMemberOf, type);
        Take();  // :
        const uint32_t field_type =
            AddType(TTypeKind::kMemberOf, type, field.name);
        ParseTypedConst(scope, field_type);
        if (!AcceptSym(Sym(';'))) break;
      }
      ExpectSym(Sym(')'));
    } else {
      // An array's elements, or a parenthesised expression.
      Take();
      const uint32_t element = AddType(TTypeKind::kElementOf, type);
      for (;;) {
        ParseTypedConst(scope, element);
        if (!AcceptSym(Sym(','))) break;
      }
      ExpectSym(Sym(')'));
      // Operators after the ')' continue the expression, so "(1 + 2) * 3" parses "* 3" as well.
      while (AtBinaryOperator(true)) {
        Take();
        ParseUnary(scope, true);
      }
    }
  } else {
    ParseExpr(scope);
  }
  --depth_;
}

void TDeclParser::ParseVarSection(uint32_t scope, TDeclKind kind) {
  while (IsName() && !StartsRoutine() && !AtVisibilityWord()) {
    if (!Deeper()) return;
    // Names like "a, b, c" collect in names_read_, which is cut back to its earlier size so a
    // nested use keeps its own entries.
    const size_t first = names_read_.size();
    names_read_.push_back(Take());
    while (AcceptSym(Sym(',')) && IsName()) names_read_.push_back(Take());
    const size_t count = names_read_.size() - first;
    const uint32_t first_decl = static_cast<uint32_t>(u_.decls.size());
    // The declarations are consecutive from first_decl, and all receive the one parsed type.
    for (size_t i = 0; i < count; ++i)
      AddDecl(kind, names_read_[first + i], scope);
    names_read_.resize(first);
    if (!AcceptSym(Sym(':'))) {
      Unexpected(true);
      continue;
    }
    ++depth_;
    const uint32_t type = ParseType(scope, first_decl, false);
    for (size_t i = 0; i < count; ++i) u_.decls[first_decl + i].type = type;
    SkipHints();
    // "absolute" takes an address or variable expression, and '=' an initial value.
    if (AcceptWord(kWAbsolute)) {
      ParseExpr(scope);
    } else if (AcceptSym(Sym('='))) {
      ParseTypedConst(scope, type);
    }
    --depth_;
    SkipHints();
    if (!AcceptSym(Sym(';'))) {
      if (IsStopWord(true)) return;
      Unexpected(true);
      continue;
    }
    SkipVarModifiers(scope);
  }
}

void TDeclParser::SkipVarModifiers(uint32_t scope) {
  // "x: Integer; cvar; external name 'x';", "public name 'y';". In a
  // class, "public" starts a section instead.
  if (u_.scopes[scope].kind == TScopeKind::kStruct) return;
  // A modifier word followed by ':', ',' or '=' is a declared name instead. Names inside a
  // modifier are parsed as expressions, except the words "name" and "index".
  while ((IsWord(kWCvar) || IsWord(kWExternal) || IsWord(kWPublic) ||
          IsWord(kWExport)) &&
         !IsSym(Sym(':'), 1) && !IsSym(Sym(','), 1) && !IsSym(Sym('='), 1)) {
    Take();
    while (!AtEnd() && !IsSym(Sym(';'))) {
      if (IsName() && !IsWord(kWName) && !IsWord(kWIndex)) {
        ParseExpr(scope);
      } else {
        Take();
      }
    }
    AcceptSym(Sym(';'));
  }
}

void TDeclParser::ParseLabelSection(uint32_t scope) {
  for (;;) {
    // Named labels become declarations, while numeric labels are skipped.
    if (IsName()) {
      AddDecl(TDeclKind::kLabel, Take(), scope);
    } else if (Cur().kind == TTokKind::kNumber) {
      Take();
    } else {
      Unexpected(true);
      return;
    }
    if (AcceptSym(Sym(','))) continue;
    ExpectSym(Sym(';'));
    return;
  }
}

void TDeclParser::ParseExports(uint32_t scope) {
  while (IsName()) {
    ParseNameChain(scope, 0);
    // A parameter list after the name only has its type names resolved.
    if (IsSym(Sym('('))) {
      // The parameters pick an overload: their types are names too.
      Take();
      while (!AtEnd() && !IsSym(Sym(')'))) {
        if (IsSym(Sym(':'))) {
          Take();
          ParseTypeName(scope, false);
        } else {
          Take();
        }
      }
      AcceptSym(Sym(')'));
    }
    // Trailing words other than name, index and result are parsed as expressions, up to the
    // entry's ',' or ';'.
    while (!AtEnd() && !IsSym(Sym(',')) && !IsSym(Sym(';'))) {
      if (IsName() && !IsWord(kWName) && !IsWord(kWIndex) &&
          !IsWord(kWResult)) {
        ParseExpr(scope);
      } else {
        Take();
      }
    }
    if (AcceptSym(Sym(';'))) return;
    if (!AcceptSym(Sym(','))) return;
  }
  // Reached when no name follows, at the start or after a ','.
  Unexpected(true);
}

// Each forward type declaration points its canonical index at the first later full declaration of
// the same name in the same scope. The search is quadratic in the declaration count. The lookup
// table is built only after that linking.
void TDeclParser::Finish() {
  // A forward class is another place of the full declaration that
  // follows it in the same scope.
  for (uint32_t i = 0; i < u_.decls.size(); ++i) {
    TDecl& fwd = u_.decls[i];
    if (fwd.kind != TDeclKind::kType || (fwd.flags & kDeclForward) == 0)
      continue;
    for (uint32_t j = i + 1; j < u_.decls.size(); ++j) {
      const TDecl& full = u_.decls[j];
      if (full.kind == TDeclKind::kType && full.scope == fwd.scope &&
          full.name == fwd.name && (full.flags & kDeclForward) == 0) {
        fwd.canonical = j;
        break;
      }
    }
  }
  u_.table.Build(u_.decls);
}

// The parser lives only for this call, and the filled index is returned by value.
TUnitIndex ParseUnit(TPreprocessor& source, TNameTable& names,
                     const TWarningSink& warn, bool interface_only) {
  TUnitIndex index;
  TDeclParser parser(source, names, warn, &index, interface_only);
  parser.Run();
  return index;
}

}  // namespace tarnwick
