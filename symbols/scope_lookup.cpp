// What a name means where it stands: the scopes from the innermost out,
// then the used units in the compiler's order.
#include "pascal/modes.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

TFound Found(uint32_t unit, uint32_t decl) {
  TFound f;
  f.decl = {unit, decl};
  return f;
}

}  // namespace

// Looks `name` up in one scope of unit `u` and returns its index in the unit's decls, or kNone.
// With `check_seq`, a match declared after position `seq` counts as absent, so a use placed before
// its declaration does not reach it.
uint32_t TResolver::FindInScope(uint32_t u, uint32_t scope, TName name,
                                uint32_t seq, bool check_seq) const {
  const TUnitIndex& x = U(u);
  const uint32_t d = x.Find(scope, name);
  // A name's list runs in the order of declaration: when its first comes
  // after the use, all do.
  if (d != kNone && check_seq && x.decls[d].seq > seq) return kNone;
  return d;
}

namespace {

// Marks a search slot whose unit has not been loaded yet. This leaves kNone free to mean a unit
// that could not be found.
constexpr uint32_t kUnread = kNone - 3;

}  // namespace

// Works out once per unit the names of the units to search, in order. The implementation's uses
// come first, last named first, then the interface's uses, last named first, then objpas under
// that mode switch, then system. For example, interface uses A, B and implementation uses C give
// C, B, A, (objpas), system, with implementation_units 1. Units are not loaded here; each slot
// starts as kUnread for SearchUnit.
size_t TResolver::SearchCount(uint32_t u) {
  TSymbolIndex::TUnitState& st = S(u);
  if (st.search_known) return st.search_names.size();
  st.search_known = true;
  const TUnitIndex& x = U(u);
  std::vector<TName> names;
  uint32_t implementation = 0;
  // Walking backwards puts the last unit named in a uses clause first, so its names hide those of
  // earlier units.
  for (size_t i = x.uses.size(); i-- > 0;) {
    if (!x.uses[i].implementation) continue;
    names.push_back(x.uses[i].name);
    ++implementation;
  }
  for (size_t i = x.uses.size(); i-- > 0;) {
    if (!x.uses[i].implementation) names.push_back(x.uses[i].name);
  }
  // The units every unit uses without naming them.
  const bool objpas = (x.modeswitches & Ms(kMsObjPas)) != 0;
  // Neither unit searches itself for these names, and system never searches objpas.
  if (objpas && x.name != kWObjpas && x.name != kWSystem)
    names.push_back(kWObjpas);
  if (x.name != kWSystem) names.push_back(kWSystem);
  st.search_units.assign(names.size(), kUnread);
  st.search_names = std::move(names);
  // Counts the leading entries that come from the implementation's uses; FindOutside skips that
  // many for lookups made from the interface.
  st.implementation_units = implementation;
  return st.search_names.size();
}

// Loads the i-th search unit on first request and caches its id. An index past the end gives
// kNone, and a unit that cannot be found is cached as kNone too.
uint32_t TResolver::SearchUnit(uint32_t u, size_t i) {
  if (i >= SearchCount(u)) return kNone;
  if (S(u).search_units[i] != kUnread) return S(u).search_units[i];
  uint32_t v = x_.LoadUnit(S(u).search_names[i]);
  if (v == u) v = kSelf;  // a unit using itself adds nothing
  S(u).search_units[i] = v;
  return v;
}

// Loads every search unit in order and caches the list, leaving out self entries. Missing units
// stay in the list as kNone, so callers must test for it.
const std::vector<uint32_t>& TResolver::SearchUnits(uint32_t u) {
  if (S(u).search_all_known) return S(u).search_all;
  std::vector<uint32_t> all;
  const size_t count = SearchCount(u);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t v = SearchUnit(u, i);
    if (v != kSelf) all.push_back(v);
  }
  TSymbolIndex::TUnitState& st = S(u);
  st.search_all_known = true;
  st.search_all = std::move(all);
  return st.search_all;
}

// Searches the unit's interface scope and, when `own` is set, its implementation scope as well;
// the second search is skipped when both are the same scope. For another unit, a unit or namespace
// declaration found there is treated as not found.
TFound TResolver::FindInUnit(uint32_t unit, TName name, bool own) {
  TFound r;
  const TUnitIndex& x = U(unit);
  uint32_t d = x.Find(x.interface_scope, name);
  if (d == kNone && own && x.implementation_scope != x.interface_scope)
    d = x.Find(x.implementation_scope, name);
  if (d == kNone) return r;
  const TDeclKind kind = x.decls[d].kind;
  // Another unit's unit names are its own business.
  if (!own && (kind == TDeclKind::kUnit || kind == TDeclKind::kNamespace))
    return r;
  r.decl = {unit, d};
  return r;
}

// Finds the class of a method body: for a routine scope whose declaration carries a qualifier, the
// qualifier's chain is resolved and kept when it names a struct type. State 0 means not asked, 1
// means being worked out, 2 means done. A call that comes back to the same scope while the state
// is 1 gets an empty ref instead of recursing without end. Every answer, empty ones too, is
// cached.
TTypeRef TResolver::MethodClass(uint32_t u, uint32_t scope) {
  TSymbolIndex::TUnitState& st = S(u);
  st.NeedScopeAnswers();
  if (st.scope_class_state[scope] == 2) return st.scope_class[scope];
  if (st.scope_class_state[scope] == 1) return {};
  st.scope_class_state[scope] = 1;
  TTypeRef cls;
  const TScope& sc = U(u).scopes[scope];
  if (sc.kind == TScopeKind::kRoutine && sc.owner != kNone) {
    const uint32_t qualifier = U(u).decls[sc.owner].qualifier;
    if (qualifier != kNone) {
      const TValue v = ChainValue(u, qualifier);
      const TTypeNode* n = v.kind == TValue::kType ? Node(v.type) : nullptr;
      if (n != nullptr && n->kind == TTypeKind::kStruct) cls = v.type;
    }
  }
  S(u).scope_class_state[scope] = 2;
  S(u).scope_class[scope] = cls;
  return cls;
}

// Walks outward to the nearest struct scope, or the nearest method whose class is known. Lookup
// passes this class to FindMember as the context of a member search; an empty ref means none
// encloses the scope.
TTypeRef TResolver::ContextClass(uint32_t u, uint32_t scope) {
  for (uint32_t s = scope; s != kNone; s = U(u).scopes[s].parent) {
    const TScope& sc = U(u).scopes[s];
    if (sc.kind == TScopeKind::kStruct) return {u, sc.node};
    if (sc.kind == TScopeKind::kRoutine) {
      const TTypeRef cls = MethodClass(u, s);
      if (cls.known()) return cls;
    }
  }
  return {};
}

// Walks the scopes from `scope` outward, and the first scope that answers wins. An uncertain
// answer also stops the walk, since an outer match cannot be trusted past it. With `forward_type`
// set, the innermost scope ignores declaration order, so a type may name one declared later there.
// Failing all scopes, the used units are searched and the answer, found or not, is cached per
// name.
TFound TResolver::Lookup(uint32_t u, uint32_t scope, TName name, uint32_t seq,
                         bool forward_type) {
  TFound r;
  bool innermost = true;
  bool in_implementation = false;
  for (uint32_t s = scope; s != kNone; s = U(u).scopes[s].parent) {
    const TScope sc = U(u).scopes[s];
    // Once the walk passes an implementation scope, the implementation's uses become visible to
    // the outside search.
    if (sc.kind == TScopeKind::kImplementation) in_implementation = true;
    switch (sc.kind) {
      case TScopeKind::kWith: {
        const TValue w = sc.node == kNone ? TValue{} : ChainValue(u, sc.node);
        const bool typed =
            (w.kind == TValue::kValue || w.kind == TValue::kType) &&
            w.type.known();
        // A with whose type is not known may hold any name.
        if (!typed) {
          r.uncertain = true;
          return r;
        }
        // The last argument tells FindMember whether the with names a type rather than a value.
        const TFound m = FindMember(w.type, name, u, ContextClass(u, s),
                                    w.kind == TValue::kType);
        if (m.found() || m.uncertain) return m;
        break;
      }
      case TScopeKind::kStruct: {
        // Inside a record or class declaration, its own members are searched, with the struct
        // itself as the context.
        const TTypeRef self{u, sc.node};
        const TFound m = FindMember(self, name, u, self, true);
        if (m.found() || m.uncertain) return m;
        break;
      }
      case TScopeKind::kRoutine: {
        const uint32_t d =
            FindInScope(u, s, name, seq, !innermost || !forward_type);
        if (d != kNone) return Found(u, d);
        // A body without its parameters uses its declaration's.
        const TDeclRef canon = x_.Canonical({u, sc.owner});
        if (sc.owner != kNone && canon.decl != sc.owner) {
          const TDecl& cd = D(canon);
          if (cd.inner != kNone) {
            const uint32_t p =
                FindInScope(canon.unit, cd.inner, name, 0, false);
            if (p != kNone) return Found(canon.unit, p);
          }
        }
        // Only a qualified routine, a method body, also sees Self, its class's members and then
        // the class's generic parameters.
        if (sc.owner != kNone && U(u).decls[sc.owner].qualifier != kNone) {
          const TTypeRef cls = MethodClass(u, s);
          // The members of a class that cannot be read may be anything.
          if (!cls.known()) {
            r.uncertain = true;
            return r;
          }
          if (name == kWSelf) {
            r.self = true;
            r.self_type = cls;
            return r;
          }
          const TFound m = FindMember(cls, name, u, cls, false);
          if (m.found() || m.uncertain) return m;
          // Then the class's generic parameters.
          const uint32_t outer = GenericScope(cls);
          if (outer != kNone) {
            const uint32_t t = FindInScope(cls.unit, outer, name, 0, false);
            if (t != kNone) return Found(cls.unit, t);
          }
        }
        break;
      }
      case TScopeKind::kInterface:
      case TScopeKind::kImplementation:
      case TScopeKind::kBlock: {
        const uint32_t d =
            FindInScope(u, s, name, seq, !(innermost && forward_type));
        if (d != kNone) return Found(u, d);
        break;
      }
      case TScopeKind::kGeneric:
      case TScopeKind::kParams: {
        const uint32_t d = FindInScope(u, s, name, seq, false);
        if (d != kNone) return Found(u, d);
        break;
      }
    }
    innermost = false;
  }
  // The interface does not see the units its implementation uses.
  const bool interface_only = !in_implementation && !U(u).is_program &&
                              U(u).implementation_scope != U(u).interface_scope;
  TNameMap<TFound>& known =
      interface_only ? S(u).outside_interface : S(u).outside;
  if (const TFound* f = known.Find(name)) return *f;
  r = FindOutside(u, name, interface_only);
  (interface_only ? S(u).outside_interface : S(u).outside).Put(name, r);
  return r;
}

TFound TResolver::FindOutside(uint32_t u, TName name, bool interface_only) {
  TFound r;
  // The units used without being named are names of this unit too.
  if (name == kWSystem || name == kWObjpas) {
    for (uint32_t v : SearchUnits(u)) {
      if (v != kNone && U(v).name == name && U(v).unit_decl != kNone)
        return Found(v, U(v).unit_decl);
    }
  }
  const size_t count = SearchCount(u);
  // The implementation's units come first in the search.
  const size_t skip = interface_only ? S(u).implementation_units : 0;
  // The first unit that declares the name wins; units that name themselves are passed over.
  for (size_t i = skip; i < count; ++i) {
    const uint32_t v = SearchUnit(u, i);
    if (v == kSelf) continue;
    // A unit that cannot be read may declare the name before the rest.
    if (v == kNone) {
      r.uncertain = true;
      return r;
    }
    const TFound f = FindInUnit(v, name, false);
    if (f.found()) return f;
  }
  return r;
}

}  // namespace tarnwick
