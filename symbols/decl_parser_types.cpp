// Type sections and type definitions: names, pointers, arrays, sets,
// enumerations, subranges, procedural types, and the structured types
// (class, object, record, interface, helpers) with their members.
#include "symbols/decl_parser.h"

namespace tarnwick {

namespace {

// Scoped counter: it raises the referenced depth when made and lowers it when destroyed, so every
// exit path, early returns included, restores depth_. The referenced int must outlive the object.
struct TDepth {
  explicit TDepth(int& depth) : depth_(depth) { ++depth_; }
  ~TDepth() { --depth_; }
  int& depth_;
};

// Matches on the name alone; callers check that the token is an identifier before asking.
bool IsCallingConvention(TName name) {
  switch (name) {
    case kWCdecl:
    case kWStdcall:
    case kWRegister:
    case kWPascal:
    case kWSafecall:
    case kWWinapi:
    case kWMwpascal:
    case kWCppdecl:
    case kWOldfpccall:
    case kWVectorcall:
    case kWMs_abi_default:
    case kWMs_abi_cvar:
    case kWSysv_abi_default:
    case kWSysv_abi_cvar:
    case kWFar:
    case kWNear:
    case kWFar16:
    case kWVarargs:
    case kWHardfloat:
    case kWSoftfloat:
    case kWSyscall:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Reads "Name = type;" entries. The section ends when the next token is neither a name nor
// "generic Name", or when it starts a routine or is a visibility word, which is what ends a nested
// type section inside a class body. A "<" after the name opens a generic scope owned by the new
// declaration, and the type is parsed in that scope so its parameters are visible to it.
void TDeclParser::ParseTypeSection(uint32_t scope) {
  while ((IsName() || (IsWord(kWGeneric) && IsName(1))) && !StartsRoutine() &&
         !AtVisibilityWord()) {
    // When Deeper() refuses, the section ends without reading further.
    if (!Deeper()) return;
    // The "generic" word is dropped; the declaration takes the following name.
    if (IsWord(kWGeneric) && IsName(1)) Take();
    const TTok name = Take();
    const uint32_t d = AddDecl(TDeclKind::kType, name, scope);
    uint32_t inner = scope;
    if (IsSym(Sym('<'))) {
      inner = AddScope(TScopeKind::kGeneric, scope, d);
      ParseGenericParams(inner);
    }
    // pending_equals_ is set when the generic list closed with a joined ">=". That "=" is then
    // already consumed, so it must not be demanded again here.
    if (!pending_equals_ && !AcceptSym(Sym('='))) {
      Unexpected(true);
      continue;
    }
    pending_equals_ = false;
    AcceptWord(kWType);  // a distinct type: "TNew = type TOld"
    {
      // depth_ is raised only while ParseType runs and is dropped again before the hints and ";"
      // are read.
      TDepth depth(depth_);
      // Passing d as owner lets "class;" or "interface;" mark this declaration forward. Passing
      // true lets a pointer's target name be chained with kChainForwardType.
      u_.decls[d].type = ParseType(inner, d, true);
    }
    SkipHints();
    if (!AcceptSym(Sym(';'))) {
      // A missing ";" right before a word IsStopWord(true) accepts ends the section without a
      // report.
      if (IsStopWord(true)) return;
      Unexpected(true);
    }
  }
}

// Adds each name between "<" and ">" as a type parameter in scope. Commas, semicolons and "const"
// are skipped. Constraints after ":" are read but not stored: class, record, constructor,
// interface, object, or type names. For example, "TPair<K, V>" adds K at 2:12 and V at 2:15.
// Reaching the end of input returns without a report.
void TDeclParser::ParseGenericParams(uint32_t scope) {
  Take();  // <
  while (!AtEnd()) {
    if (IsName()) {
      AddDecl(TDeclKind::kTypeParam, Take(), scope);
    } else if (AcceptSym(Sym(',')) || AcceptSym(Sym(';')) ||
               AcceptWord(kWConst)) {
    } else if (AcceptSym(Sym(':'))) {
      // A token that is neither a constraint word nor a name is left untaken, and the loop stops
      // at the first missing ",".
      do {
        if (IsWord(kWClass) || IsWord(kWRecord) || IsWord(kWConstructor) ||
            IsWord(kWInterface) || IsWord(kWObject)) {
          Take();
        } else if (IsName()) {
          ParseTypeName(scope, false);
        }
      } while (AcceptSym(Sym(',')));
    } else if (AcceptSym(Sym('>'))) {
      return;
    } else if (IsSym(Sym('>', '='))) {
      // "TFoo<T>= class": the lexer joined ">" and "=".
      Take();
      pending_equals_ = true;
      return;
    } else {
      // Any other token is reported and ends the list, leaving the rest to the caller.
      Unexpected(true);
      return;
    }
  }
}

// string and string[N] are consumed but yield no chain (kNone). Every other name goes through
// ParseNameChain, flagged kChainForwardType when forward is set.
uint32_t TDeclParser::ParseTypeName(uint32_t scope, bool forward) {
  if (AcceptWord(kWString)) {
    if (AcceptSym(Sym('['))) {
      ParseExpr(scope);
      ExpectSym(Sym(']'));
    }
    return kNone;
  }
  return ParseNameChain(scope, forward ? kChainForwardType : 0);
}

// Dispatches on the current token and returns a type node index, or kNone when no node is made.
// That happens for a forward class or interface, a refused depth, broken input, or an expression
// that is not a lookup chain. owner receives kDeclForward. Element, pointee and other nested types
// are parsed with owner kNone, so they can never mark it.
uint32_t TDeclParser::ParseType(uint32_t scope, uint32_t owner,
                                bool type_section) {
  if (!Deeper()) {
    Unexpected(true);
    return kNone;
  }
  TDepth depth(depth_);
  const TTok& t = Cur();
  if (IsSym(Sym('('))) return ParseEnum(scope);
  // A named pointee goes through ParseTypeName, so a type-section pointer to a name declared later
  // is chained as a forward type. Any other pointee is parsed as a full type.
  if (IsSym(Sym('^'))) {
    Take();
    if (IsName())
      return AddType(TTypeKind::kPointer,
                     NamedType(ParseTypeName(scope, type_section)));
    return AddType(TTypeKind::kPointer, ParseType(scope, kNone, false));
  }
  // An escaped identifier skips the keyword switch and is read as a name.
  if (t.kind == TTokKind::kIdent && !t.escaped) {
    switch (t.name) {
      // packed and bitpacked add nothing to the node; owner and context pass through unchanged.
      case kWPacked:
      case kWBitpacked:
        Take();
        return ParseType(scope, owner, type_section);
      // dims counts the bracketed index types, one per comma, so "array[0..1, 0..2] of Byte" gives
      // 2. An open "array of" keeps dims at 1 and passes 1 as the last argument to mark it
      // dynamic, where a bracketed array passes kNone. "array of const" has no element node.
      case kWArray: {
        Take();
        uint32_t dims = 1;
        const bool dynamic = !IsSym(Sym('['));
        if (AcceptSym(Sym('['))) {
          dims = 0;
          do {
            ParseType(scope, kNone, false);
            ++dims;
          } while (AcceptSym(Sym(',')));
          ExpectSym(Sym(']'));
        }
        ExpectWord(kWOf);
        const uint32_t element =
            AcceptWord(kWConst) ? kNone : ParseType(scope, kNone, false);
        return AddType(TTypeKind::kArray, element, dims, dynamic ? 1 : kNone);
      }
      case kWSet:
        Take();
        ExpectWord(kWOf);
        return AddType(TTypeKind::kSet, ParseType(scope, kNone, false));
      case kWFile:
        Take();
        return AddType(TTypeKind::kFile, AcceptWord(kWOf)
                                             ? ParseType(scope, kNone, false)
                                             : kNone);
      case kWRecord:
        Take();
        if (AcceptWord(kWHelper))
          return ParseStruct(scope, owner, TStructKind::kRecordHelper);
        return ParseStruct(scope, owner, TStructKind::kRecord);
      case kWObject:
        Take();
        return ParseStruct(scope, owner, TStructKind::kObject);
      // "class of X" becomes a kClassOf node. "class;" with an owner marks that owner forward and
      // returns kNone, so "TBar = class;" followed by "TBar = class end;" records two TBar
      // declarations, the first flagged forward.
      case kWClass:
      case kWCppclass:
        Take();
        if (AcceptWord(kWOf))
          return AddType(TTypeKind::kClassOf, ParseType(scope, kNone, false));
        if (AcceptWord(kWHelper))
          return ParseStruct(scope, owner, TStructKind::kClassHelper);
        if (IsSym(Sym(';')) && owner != kNone) {
          u_.decls[owner].flags |= kDeclForward;
          return kNone;
        }
        return ParseStruct(scope, owner, TStructKind::kClass);
      case kWInterface:
      case kWDispinterface:
        Take();
        if (IsSym(Sym(';')) && owner != kNone) {
          u_.decls[owner].flags |= kDeclForward;
          return kNone;
        }
        return ParseStruct(scope, owner, TStructKind::kInterface);
      case kWProcedure:
      case kWFunction:
        return ParseProcType(scope);
      case kWString: {
        Take();
        const uint32_t node = AddType(TTypeKind::kString);
        if (AcceptSym(Sym('['))) {
          ParseExpr(scope);
          ExpectSym(Sym(']'));
          // A missing H entry counts as off, so string then maps to ShortString. With an index, a
          // records kWString itself.
          u_.types[node].a = kWString;  // a short string of its own length
        } else {
          // "string" is AnsiString under {$H+} (delphi's default), else
          // ShortString; a type helper for either applies.
          auto h = ts_.Dialect().switches.find('H');
          const bool huge = h != ts_.Dialect().switches.end() && h->second;
          u_.types[node].a = huge ? kWAnsistring : kWShortstring;
        }
        return node;
      }
      // Another "type" word before the type is skipped again.
      case kWType:
        Take();
        return ParseType(scope, owner, type_section);
      default:
        break;
    }
    // "reference to procedure/function" reads as a procedural type once both words are taken.
    if (IsWord(kWReference) && IsWord(kWTo, 1)) {
      Take();
      Take();
      return ParseProcType(scope);
    }
    if (IsWord(kWHelper) && (IsWord(kWFor, 1) || IsSym(Sym('('), 1))) {
      // "type helper for X": the "type" was read as a distinct-type mark.
      Take();
      return ParseStruct(scope, owner, TStructKind::kTypeHelper);
    }
    // A "specialize" instance becomes a named node. ParseNameChain drops the "specialize" word
    // itself.
    if (IsWord(kWSpecialize) && IsName(1)) {
      const uint32_t chain = ParseNameChain(scope, 0);
      return chain == kNone ? kNone : AddType(TTypeKind::kNamed, chain);
    }
    // A reserved word that no case above takes is reported here.
    if (!IsName()) {
      Unexpected(true);
      return kNone;
    }
  } else if (t.kind == TTokKind::kEnd || IsSym(Sym(';')) || IsSym(Sym(')'))) {
    Warn(t, "cannot read this as Pascal: expected a type but found " +
                Describe(t));
    return kNone;
  }
  // A type's name, a generic's instance, or a subrange "A..B".
  const bool outer_context = type_context_;
  type_context_ = true;
  // relational false stops the read before "=", so in "D: Integer = 2" only Integer is read as the
  // type.
  const TExprInfo low = ParseExpr(scope, false);
  type_context_ = outer_context;
  // Both bounds of a subrange are parsed for their references, but the node records neither bound.
  if (AcceptSym(Sym('.', '.'))) {
    ParseExpr(scope, false);
    return AddType(TTypeKind::kRange);
  }
  // Only a chain that starts with a lookup names a type. Numbers, casts and parenthesised values
  // give kNone.
  if (low.chain != kNone && u_.chains[low.chain].start == TChainStart::kLookup)
    return AddType(TTypeKind::kNamed, low.chain);
  return kNone;
}

// Each member becomes a declaration whose type points back to the node. a is set to the
// declaration index the first member was given and b to the member count. Values after "=" or ":="
// are parsed but not stored. For example, "(eA, eB = 5)" gives b = 2.
uint32_t TDeclParser::ParseEnum(uint32_t scope) {
  Take();  // (
  const uint32_t node = AddType(TTypeKind::kEnum);
  const uint32_t first = static_cast<uint32_t>(u_.decls.size());
  uint32_t count = 0;
  while (IsName()) {
    const uint32_t d = AddDecl(TDeclKind::kEnumMember, Take(), scope);
    u_.decls[d].type = node;
    ++count;
    if (AcceptSym(Sym('=')) || AcceptSym(Sym(':', '='))) ParseExpr(scope);
    if (!AcceptSym(Sym(','))) break;
  }
  ExpectSym(Sym(')'));
  u_.types[node].a = first;
  u_.types[node].b = count;
  return node;
}

// Skips calling-convention words, both directly after a signature and after a ";". The ";" form is
// taken only when the word is not followed by ":", "=" or ",". So "; cdecl" is skipped, but a
// following declaration whose name matches a convention word is left alone.
void TDeclParser::SkipCallingConventions() {
  for (;;) {
    if (Cur().kind == TTokKind::kIdent && IsCallingConvention(Cur().name)) {
      Take();
    } else if (IsSym(Sym(';')) && At(1).kind == TTokKind::kIdent &&
               IsCallingConvention(At(1).name) && !IsSym(Sym(':'), 2) &&
               !IsSym(Sym('='), 2) && !IsSym(Sym(','), 2)) {
      Take();
      Take();
    } else {
      return;
    }
  }
}

// A procedural type gets its own parameter scope, whose owning type is the node. a holds that
// scope, and b is set to the result type only for a function written with ":". "of object" and "is
// nested" are consumed between two rounds of convention skipping, so conventions may stand on
// either side of them.
uint32_t TDeclParser::ParseProcType(uint32_t scope) {
  const bool function = IsWord(kWFunction);
  Take();
  const uint32_t node = AddType(TTypeKind::kProc);
  const uint32_t params = AddScope(TScopeKind::kParams, scope, kNone, node);
  u_.types[node].a = params;
  if (IsSym(Sym('('))) ParseParams(params, kNone, Sym(')'));
  if (function && AcceptSym(Sym(':'))) {
    const uint32_t result = ParseType(scope, kNone, false);
    u_.types[node].b = result;
  }
  SkipCallingConventions();
  if (IsWord(kWOf) && IsWord(kWObject, 1)) {
    Take();
    Take();
  }
  if (IsWord(kWIs) && IsWord(kWNested, 1)) {
    Take();
    Take();
  }
  SkipCallingConventions();
  return node;
}

// Builds a struct node whose member scope names owner and the node. Helper kinds then require
// "for" and store the helped type. For any kind but a plain record, a ";" right after the heading
// ends the struct with no members and no "end".
uint32_t TDeclParser::ParseStruct(uint32_t scope, uint32_t owner,
                                  TStructKind kind) {
  const uint32_t node = AddType(TTypeKind::kStruct);
  u_.types[node].sub = kind;
  const uint32_t members = AddScope(TScopeKind::kStruct, scope, owner, node);
  u_.types[node].a = members;
  while (IsWord(kWAbstract) || IsWord(kWSealed)) Take();
  // Ancestors are gathered here and appended to u_.lists only afterwards, because parsing generic
  // arguments also appends to u_.lists. The ancestors therefore form one run, starting at b with
  // length c.
  std::vector<uint32_t> ancestors;
  if (AcceptSym(Sym('('))) {
    do {
      const uint32_t chain = ParseTypeName(scope, false);
      if (chain != kNone) ancestors.push_back(NamedType(chain));
    } while (AcceptSym(Sym(',')));
    ExpectSym(Sym(')'));
  }
  if (kind == TStructKind::kClassHelper || kind == TStructKind::kRecordHelper ||
      kind == TStructKind::kTypeHelper) {
    ExpectWord(kWFor);
    const uint32_t helped = ParseType(scope, kNone, false);
    u_.types[node].helped = helped;
  }
  while (IsWord(kWAbstract) || IsWord(kWSealed)) Take();
  u_.types[node].b = static_cast<uint32_t>(u_.lists.size());
  u_.types[node].c = static_cast<uint32_t>(ancestors.size());
  u_.lists.insert(u_.lists.end(), ancestors.begin(), ancestors.end());
  // "TFoo = class(TBar);": a class with nothing of its own.
  if (IsSym(Sym(';')) && kind != TStructKind::kRecord) return node;
  ParseMembers(members, kind);
  ExpectWord(kWEnd);
  return node;
}

// Reads members until "end" or end of input. Visibility starts at public and is restored to the
// caller's value on exit, so a nested struct never changes its owner's section. class_fields is
// set by "class var" and "class threadvar", and it flags the fields that follow as class members.
// "var", "threadvar" and any visibility word clear it. A pass that takes no token stops the loop,
// so broken input cannot spin it.
void TDeclParser::ParseMembers(uint32_t members, TStructKind kind) {
  const TVisibility outer = visibility_;
  visibility_ = TVisibility::kPublic;
  bool class_fields = false;
  while (!AtEnd() && !IsWord(kWEnd)) {
    if (!Deeper()) break;
    const uint32_t before = Cur().seq;
    const bool visibility_word = AtVisibilityWord();
    if (IsWord(kWStrict) && (IsWord(kWPrivate, 1) || IsWord(kWProtected, 1))) {
      Take();
      visibility_ = Take().name == kWPrivate ? TVisibility::kStrictPrivate
                                             : TVisibility::kStrictProtected;
      class_fields = false;
    } else if (visibility_word && IsWord(kWPrivate)) {
      Take();
      visibility_ = TVisibility::kPrivate;
      class_fields = false;
    } else if (visibility_word && IsWord(kWProtected)) {
      Take();
      visibility_ = TVisibility::kProtected;
      class_fields = false;
    } else if (visibility_word && (IsWord(kWPublic) || IsWord(kWPublished) ||
                                   IsWord(kWAutomated))) {
      Take();
      visibility_ = TVisibility::kPublic;
      class_fields = false;
    } else if (IsWord(kWClass) &&
               (IsWord(kWVar, 1) || IsWord(kWThreadvar, 1))) {
      Take();
      Take();
      class_fields = true;
    } else if (IsWord(kWVar) || IsWord(kWThreadvar)) {
      Take();
      class_fields = false;
    } else if (IsWord(kWClass) && IsWord(kWProperty, 1)) {
      Take();
      ParseProperty(members, true);
    } else if (IsWord(kWProperty)) {
      ParseProperty(members, false);
    } else if (StartsRoutine()) {
      TDepth depth(depth_);
      ParseRoutine(members, TPart::kInterface, true);
    } else if (AcceptWord(kWConst)) {
      ParseConstSection(members, TDeclKind::kConst);
    } else if (AcceptWord(kWType)) {
      ParseTypeSection(members);
    } else if (IsWord(kWCase) &&
               (kind == TStructKind::kRecord || kind == TStructKind::kObject)) {
      TDepth depth(depth_);
      ParseVariantPart(members);
    } else if (IsSym(Sym('['))) {
      // An interface's GUID, or attributes.
      while (!AtEnd() && !AcceptSym(Sym(']'))) Take();
    } else if (IsName()) {
      ParseFieldDecl(members, class_fields);
    } else if (!AcceptSym(Sym(';'))) {
      Unexpected(true);
    }
    if (Cur().seq == before) break;
  }
  visibility_ = outer;
}

// The names are pushed onto the shared names_read_ stack from its current size. The stack is cut
// back to that size as soon as their declarations exist, before the type is parsed. Those
// declarations are indexed as first_decl + i. first_decl is passed as owner, so a "class;" type
// would mark the first name forward.
void TDeclParser::ParseFieldDecl(uint32_t scope, bool class_member) {
  const size_t first = names_read_.size();
  names_read_.push_back(Take());
  while (AcceptSym(Sym(',')) && IsName()) names_read_.push_back(Take());
  const size_t count = names_read_.size() - first;
  const uint32_t first_decl = static_cast<uint32_t>(u_.decls.size());
  for (size_t i = 0; i < count; ++i) {
    const uint32_t d =
        AddDecl(TDeclKind::kField, names_read_[first + i], scope);
    if (class_member) u_.decls[d].flags |= kDeclClassMember;
  }
  names_read_.resize(first);
  if (!AcceptSym(Sym(':'))) {
    Unexpected(true);
    return;
  }
  uint32_t type;
  {
    TDepth depth(depth_);
    type = ParseType(scope, first_decl, false);
  }
  for (size_t i = 0; i < count; ++i) u_.decls[first_decl + i].type = type;
  SkipHints();
  // A field may lack its ";" right before "end", before ")" inside a variant arm, or before
  // "case".
  if (!AcceptSym(Sym(';')) && !IsWord(kWEnd) && !IsSym(Sym(')')) &&
      !IsWord(kWCase)) {
    Unexpected(true);
    return;
  }
  // "FList: TList; static;": a class variable written the old way.
  if (IsWord(kWStatic) && IsSym(Sym(';'), 1)) {
    Take();
    Take();
    for (size_t i = 0; i < count; ++i)
      u_.decls[first_decl + i].flags |= kDeclClassMember;
  }
}

void TDeclParser::ParseVariantPart(uint32_t scope) {
  Take();  // case
  if (IsName() && IsSym(Sym(':'), 1)) {
    const uint32_t tag = AddDecl(TDeclKind::kField, Take(), scope);
    Take();
    u_.decls[tag].type = NamedType(ParseTypeName(scope, false));
  } else {
    ParseTypeName(scope, false);
  }
  ExpectWord(kWOf);
  while (!AtEnd() && !IsWord(kWEnd) && !IsSym(Sym(')'))) {
    const uint32_t before = Cur().seq;
    do {
      ParseExpr(scope);
      if (AcceptSym(Sym('.', '.'))) ParseExpr(scope);
    } while (AcceptSym(Sym(',')));
    if (!AcceptSym(Sym(':')) || !AcceptSym(Sym('('))) {
      Unexpected(true);
      // If a broken arm took no token, the whole part is abandoned; otherwise the next arm is
      // tried.
      if (Cur().seq == before) return;
      continue;
    }
    while (!AtEnd() && !IsSym(Sym(')'))) {
      const uint32_t inner = Cur().seq;
      if (IsWord(kWCase)) {
        if (!Deeper()) return;
        TDepth depth(depth_);
        ParseVariantPart(scope);
      } else if (IsName()) {
        ParseFieldDecl(scope, false);
      } else if (!AcceptSym(Sym(';'))) {
        Unexpected(true);
      }
      // A pass through the arm's fields that takes nothing ends the part, so the loop cannot spin.
      if (Cur().seq == inner) return;
    }
    ExpectSym(Sym(')'));
    AcceptSym(Sym(';'));
  }
}

// An indexed property gets a parameter scope owned by the property, stored in inner, and is
// flagged kDeclIndexed. The type comes next, then specifiers in any order until an unknown word.
// read, write and stored take their expression with relational false, so a following "=" or "<" is
// not read as an operator.
void TDeclParser::ParseProperty(uint32_t scope, bool class_member) {
  Take();  // property
  if (!IsName()) {
    Unexpected(true);
    return;
  }
  const uint32_t d = AddDecl(TDeclKind::kProperty, Take(), scope);
  if (class_member) u_.decls[d].flags |= kDeclClassMember;
  if (IsSym(Sym('['))) {
    const uint32_t params = AddScope(TScopeKind::kParams, scope, d);
    u_.decls[d].inner = params;
    u_.decls[d].flags |= kDeclIndexed;
    ParseParams(params, d, Sym(']'));
  }
  if (AcceptSym(Sym(':'))) {
    TDepth depth(depth_);
    const uint32_t type = ParseType(scope, kNone, false);
    u_.decls[d].type = type;
  }
  for (;;) {
    if (IsWord(kWIndex) || IsWord(kWDispid)) {
      Take();
      ParseExpr(scope);
    } else if (IsWord(kWRead) || IsWord(kWWrite) || IsWord(kWStored)) {
      Take();
      ParseExpr(scope, false);
    } else if (IsWord(kWImplements)) {
      Take();
      do {
        ParseNameChain(scope, 0);
      } while (AcceptSym(Sym(',')));
    } else if (IsWord(kWDefault)) {
      Take();
      // A bare "default" directly before ";" is taken with no value.
      if (!IsSym(Sym(';'))) ParseExpr(scope);
    } else if (IsWord(kWNodefault) || IsWord(kWReadonly) ||
               IsWord(kWWriteonly)) {
      Take();
    } else {
      break;
    }
  }
  SkipHints();
  if (!AcceptSym(Sym(';')) && !IsWord(kWEnd)) Unexpected(true);
  // "default;" and hints may follow, each with its own ";".
  for (;;) {
    if (IsWord(kWDefault) && IsSym(Sym(';'), 1)) {
      Take();
      Take();
      u_.decls[d].flags |= kDeclDefault;
    } else if ((IsWord(kWDeprecated) || IsWord(kWPlatform) ||
                IsWord(kWExperimental) || IsWord(kWUnimplemented) ||
                IsWord(kWLibrary)) &&
               !IsSym(Sym(':'), 1)) {
      SkipHints();
      AcceptSym(Sym(';'));
    } else {
      return;
    }
  }
}

}  // namespace tarnwick
