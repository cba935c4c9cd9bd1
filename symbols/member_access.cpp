// Types once their names are followed, what a declaration's value is, and
// the members of a type: its own, its ancestors', and its helpers'.
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// The types the compiler declares itself, with no source to point to.
bool IsBuiltinType(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "ANSICHAR",  "ANSISTRING", "BOOLEAN",    "BOOLEAN16",  "BOOLEAN32",
      "BOOLEAN64", "BOOLEAN8",   "BYTE",       "BYTEBOOL",   "CHAR",
      "COMP",      "CURRENCY",   "DOUBLE",     "EXTENDED",   "INT64",
      "LONGBOOL",  "LONGINT",    "LONGWORD",   "OLEVARIANT", "POINTER",
      "QWORD",     "QWORDBOOL",  "REAL",       "SHORTINT",   "SHORTSTRING",
      "SINGLE",    "SMALLINT",   "TEXT",       "TYPEDFILE",  "UNICODESTRING",
      "VARIANT",   "WIDECHAR",   "WIDESTRING", "WORD",       "WORDBOOL",
  };
  for (std::string_view n : kNames) {
    if (n == name) return true;
  }
  return false;
}

constexpr int kMaxAncestors = 64;

}  // namespace

const TTypeNode* TResolver::Node(TTypeRef t) const {
  if (!t.known() || t.unit == kBuiltin || t.node == kNone) return nullptr;
  return &U(t.unit).types[t.node];
}

TTypeRef TResolver::StructOfScope(uint32_t u, uint32_t scope) const {
  const TScope& sc = U(u).scopes[scope];
  if (sc.kind != TScopeKind::kStruct) return {};
  return {u, sc.node};
}

TTypeRef TResolver::ResolveType(uint32_t u, uint32_t node) {
  if (u == kNone || node == kNone) return {};
  const TNesting nesting(depth_, cuts_);
  if (nesting.TooDeep()) return {};
  TSymbolIndex::TUnitState& st = S(u);
  st.NeedTypeAnswers();
  if (st.type_state[node] == 2) return st.type_value[node];
  if (st.type_state[node] == 1 && Cut()) return {};  // defined through itself
  st.type_state[node] = 1;
  const TTypeNode n = U(u).types[node];
  TTypeRef r;
  switch (n.kind) {
    case TTypeKind::kNamed:
    case TTypeKind::kSpecialize: {
      const TValue v = ChainValue(u, n.a);
      if (v.kind == TValue::kType) r = v.type;
      break;
    }
    case TTypeKind::kMemberOf: {
      const TTypeRef base = ResolveType(u, n.a);
      if (base.known()) {
        const TFound f = FindMember(base, n.b, u, {}, false);
        if (f.decl.valid()) r = TypeOfDecl(f.decl);
      }
      break;
    }
    case TTypeKind::kElementOf: {
      const TTypeRef base = ResolveType(u, n.a);
      const TTypeNode* b = Node(base);
      if (b != nullptr && b->kind == TTypeKind::kArray)
        r = ResolveType(base.unit, b->a);
      break;
    }
    case TTypeKind::kTypeOfChain: {
      const TValue v = ChainValue(u, n.a);
      if (v.kind == TValue::kValue) r = v.type;
      break;
    }
    case TTypeKind::kString:
      // "string" is one of the compiler's own string types.
      r = n.a == kWAnsistring || n.a == kWShortstring ? TTypeRef{kBuiltin, n.a}
                                                      : TTypeRef{u, node};
      break;
    default:
      r = {u, node};
      break;
  }
  S(u).type_state[node] = 2;
  S(u).type_value[node] = r;
  return r;
}

TTypeRef TResolver::SystemType(TName name) {
  const uint32_t sys = x_.LoadUnit(kWSystem);
  if (sys == kNone) return {};
  const uint32_t d = FindInScope(sys, U(sys).interface_scope, name, 0, false);
  if (d == kNone || U(sys).decls[d].kind != TDeclKind::kType) return {};
  return TypeOfDecl({sys, d});
}

TTypeRef TResolver::TypeOfDecl(TDeclRef d) {
  if (!d.valid()) return {};
  d = x_.Canonical(d);
  const TDecl x = D(d);
  switch (x.kind) {
    case TDeclKind::kResult:
      if (x.type == kNone) {
        // "function TFoo.Bar;" leaves the result to the declaration.
        const uint32_t routine = U(d.unit).scopes[x.scope].owner;
        if (routine != kNone) {
          const TDeclRef r = x_.Canonical({d.unit, routine});
          return ResolveType(r.unit, D(r).type);
        }
      }
      return ResolveType(d.unit, x.type);
    case TDeclKind::kProperty:
      if (x.type == kNone) {
        // "property Foo;" raises an inherited property's visibility.
        bool incomplete = false;
        const TTypeRef parent =
            Parent(StructOfScope(d.unit, x.scope), &incomplete);
        if (parent.known()) {
          const TFound f = FindMember(parent, x.name, d.unit, {}, false);
          if (f.decl.valid() && !(f.decl == d)) return TypeOfDecl(f.decl);
        }
        return {};
      }
      return ResolveType(d.unit, x.type);
    case TDeclKind::kResourceString:
      return {kBuiltin, kWAnsistring};
    default:
      return ResolveType(d.unit, x.type);
  }
}

TValue TResolver::ValueOf(TDeclRef d) {
  TValue v;
  if (!d.valid()) return v;
  d = x_.Canonical(d);
  const TDecl& x = D(d);
  v.decl = d;
  switch (x.kind) {
    case TDeclKind::kUnit: {
      const uint32_t target =
          (x.flags & kDeclUsesEntry) != 0 ? x_.LoadUnit(x.name) : d.unit;
      if (target == kNone || U(target).unit_decl == kNone) return TValue{};
      v.kind = TValue::kUnit;
      v.unit = target;
      v.decl = {target, U(target).unit_decl};
      return v;
    }
    case TDeclKind::kNamespace:
      v.kind = TValue::kNamespace;
      v.name = x.name;
      v.decl = {};
      return v;
    case TDeclKind::kType:
      v.kind = TValue::kType;
      v.type = TypeOfDecl(d);
      return v;
    case TDeclKind::kTypeParam:
      v.kind = TValue::kType;
      return v;
    case TDeclKind::kRoutine:
      v.kind = TValue::kRoutine;
      v.type = TypeOfDecl(d);
      return v;
    case TDeclKind::kProperty:
      v.kind = TValue::kValue;
      v.indexed = (x.flags & kDeclIndexed) != 0;
      v.type = TypeOfDecl(d);
      return v;
    default:
      v.kind = TValue::kValue;
      v.type = TypeOfDecl(d);
      return v;
  }
}

TTypeRef TResolver::Parent(TTypeRef t, bool* incomplete) {
  const TTypeNode* n = Node(t);
  if (n == nullptr || n->kind != TTypeKind::kStruct) return {};
  const TStructKind kind = n->sub;
  if (n->c > 0 && n->c != kNone) {
    const uint32_t first = U(t.unit).lists[n->b];
    const TTypeRef a = ResolveType(t.unit, first);
    const TTypeNode* an = Node(a);
    if (an == nullptr || an->kind != TTypeKind::kStruct) {
      *incomplete = true;
      return {};
    }
    // "class(IFoo)": only interfaces, so the parent is TObject.
    if (!(kind == TStructKind::kClass && an->sub == TStructKind::kInterface))
      return a;
  }
  TTypeRef implicit;
  if (kind == TStructKind::kClass) {
    implicit = SystemType(kWTobject);
  } else if (kind == TStructKind::kInterface) {
    implicit = SystemType(kWIunknown);
  }
  // Without System's source, TObject is taken to add nothing.
  if (implicit.SameNode(t)) return {};
  return implicit;
}

bool TResolver::DerivesFrom(TTypeRef t, TTypeRef ancestor) {
  bool incomplete = false;
  for (int i = 0; i < kMaxAncestors && t.known(); ++i) {
    if (t.SameNode(ancestor)) return true;
    t = Parent(t, &incomplete);
  }
  return false;
}

bool TResolver::Visible(TDeclRef member, uint32_t use_unit, TTypeRef context) {
  const TDecl& m = D(member);
  const TTypeRef owner = StructOfScope(member.unit, m.scope);
  switch (m.visibility) {
    case TVisibility::kPublic:
      return true;
    case TVisibility::kPrivate:
      return member.unit == use_unit;
    case TVisibility::kStrictPrivate:
      return context.SameNode(owner);
    case TVisibility::kProtected:
      return member.unit == use_unit ||
             (context.known() && DerivesFrom(context, owner));
    case TVisibility::kStrictProtected:
      return context.known() && DerivesFrom(context, owner);
  }
  return true;
}

TFound TResolver::FindEnumMember(TTypeRef t, TName name) {
  TFound r;
  const TTypeNode* n = Node(t);
  if (n == nullptr || n->kind != TTypeKind::kEnum || n->a == kNone) return r;
  for (uint32_t i = 0; i < n->b; ++i) {
    if (U(t.unit).decls[n->a + i].name == name) {
      r.decl = {t.unit, n->a + i};
      return r;
    }
  }
  return r;
}

TFound TResolver::SearchStruct(TTypeRef t, TName name, uint32_t use_unit,
                               TTypeRef context, bool into_helped,
                               bool* incomplete) {
  TFound r;
  const TNesting nesting(depth_, cuts_);
  if (nesting.TooDeep()) {
    *incomplete = true;
    return r;
  }
  for (int level = 0; level < kMaxAncestors && t.known(); ++level) {
    const TTypeNode* n = Node(t);
    if (n == nullptr || n->kind != TTypeKind::kStruct) {
      *incomplete = true;
      return r;
    }
    const bool helper = n->sub == TStructKind::kClassHelper ||
                        n->sub == TStructKind::kRecordHelper ||
                        n->sub == TStructKind::kTypeHelper;
    if (!helper) {
      // A helper's members hide those of the type it extends.
      const TDeclRef h = ActiveHelper(use_unit, t, kNone);
      if (h.valid()) {
        const TTypeRef ht = TypeOfDecl(h);
        if (ht.known() && !ht.SameNode(t)) {
          bool unused = false;
          const TFound f =
              SearchStruct(ht, name, use_unit, context, false, &unused);
          if (f.decl.valid()) return f;
        }
      }
    }
    if (n->a != kNone) {
      for (uint32_t d = FindInScope(t.unit, n->a, name, 0, false); d != kNone;
           d = U(t.unit).decls[d].next) {
        if (Visible({t.unit, d}, use_unit, context)) {
          r.decl = {t.unit, d};
          return r;
        }
      }
    }
    bool parent_incomplete = false;
    TTypeRef parent = Parent(t, &parent_incomplete);
    if (parent_incomplete) {
      *incomplete = true;
      return r;
    }
    if (helper && !parent.known()) {
      if (!into_helped) return r;
      // Past the helpers, the extended type's own members.
      const TTypeRef helped = ResolveType(t.unit, n->helped);
      const TTypeNode* hn = Node(helped);
      if (hn == nullptr) {
        if (!helped.known()) *incomplete = true;
        return r;
      }
      if (hn->kind != TTypeKind::kStruct) {
        if (hn->kind == TTypeKind::kEnum) return FindEnumMember(helped, name);
        return r;
      }
      parent = helped;
    }
    t = parent;
  }
  return r;
}

size_t TMemberCache::Hash(const TKey& k) {
  uint64_t h = (static_cast<uint64_t>(k.type.unit) << 32) ^ k.type.node;
  h = (h ^ k.name) * 0x9E3779B97F4A7C15ULL;
  h = (h ^ k.use_unit ^ (static_cast<uint64_t>(k.context.node) << 32)) *
      0xC2B2AE3D27D4EB4FULL;
  h ^= k.context.unit;
  return static_cast<size_t>(h ^ (h >> 31));
}

const TFound* TMemberCache::Find(const TKey& key) const {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (!slots_[i].used) return nullptr;
    if (slots_[i].key == key) return &slots_[i].found;
  }
}

void TMemberCache::Put(const TKey& key, const TFound& found) {
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<TSlot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, TSlot{});
    count_ = 0;
    for (const TSlot& s : old) {
      if (s.used) Put(s.key, s.found);
    }
  }
  const size_t mask = slots_.size() - 1;
  size_t i = Hash(key) & mask;
  while (slots_[i].used && !(slots_[i].key == key)) i = (i + 1) & mask;
  if (!slots_[i].used) ++count_;
  slots_[i] = TSlot{true, key, found};
}

TFound TResolver::FindMember(TTypeRef t, TName name, uint32_t use_unit,
                             TTypeRef context, bool static_access) {
  const TMemberCache::TKey key{t, name, use_unit, context};
  if (const TFound* known = x_.members_->Find(key)) return *known;
  const TFound found = SearchMember(t, name, use_unit, context, static_access);
  // Not kept when cut short by nesting: a later, shallower search may
  // find more.
  if (depth_ < 200) x_.members_->Put(key, found);
  return found;
}

TFound TResolver::SearchMember(TTypeRef t, TName name, uint32_t use_unit,
                               TTypeRef context, bool static_access) {
  TFound r;
  const TNesting nesting(depth_, cuts_);
  if (!t.known() || nesting.TooDeep()) {
    r.uncertain = true;
    return r;
  }
  const TTypeNode* n = Node(t);
  if (n == nullptr || n->kind != TTypeKind::kStruct) {
    // Simple types have members only through type helpers.
    const TDeclRef h = ActiveHelper(use_unit, t, kNone);
    if (h.valid()) {
      bool incomplete = false;
      const TFound f = SearchStruct(TypeOfDecl(h), name, use_unit, context,
                                    false, &incomplete);
      if (f.decl.valid()) return f;
    }
  }
  if (n == nullptr) return r;
  switch (n->kind) {
    case TTypeKind::kStruct: {
      bool incomplete = false;
      r = SearchStruct(t, name, use_unit, context, true, &incomplete);
      if (!r.found() && incomplete) r.uncertain = true;
      return r;
    }
    case TTypeKind::kPointer:
      // p.X reads p^.X where the mode dereferences by itself.
      return FindMember(ResolveType(t.unit, n->a), name, use_unit, context,
                        static_access);
    case TTypeKind::kClassOf:
      return FindMember(ResolveType(t.unit, n->a), name, use_unit, context,
                        true);
    case TTypeKind::kEnum:
      return FindEnumMember(t, name);
    default:
      return r;
  }
}

void TResolver::BuildLists(uint32_t u) {
  TSymbolIndex::TUnitState& st = S(u);
  if (st.lists_known) return;
  st.lists_known = true;
  const TUnitIndex& x = st.index;
  for (uint32_t d = 0; d < x.decls.size(); ++d) {
    const TDecl& decl = x.decls[d];
    if ((decl.flags & kDeclDefault) != 0)
      st.default_properties.emplace_back(decl.scope, d);
    if (decl.kind != TDeclKind::kType || decl.type == kNone) continue;
    if (decl.scope != x.interface_scope && decl.scope != x.implementation_scope)
      continue;
    const TTypeNode& n = x.types[decl.type];
    if (n.kind == TTypeKind::kStruct && (n.sub == TStructKind::kClassHelper ||
                                         n.sub == TStructKind::kRecordHelper ||
                                         n.sub == TStructKind::kTypeHelper))
      st.own_helpers.push_back(d);
  }
}

void TResolver::BuildHelpers(uint32_t u) {
  if (S(u).helpers_known) return;
  S(u).helpers_known = true;
  std::vector<THelper> helpers;
  auto add_from = [&](uint32_t v, bool own) {
    BuildLists(v);
    const TUnitIndex& x = U(v);
    for (uint32_t d : S(v).own_helpers) {
      if (!own && x.decls[d].scope != x.interface_scope) continue;
      helpers.push_back(THelper{{v, d}, {}, x.decls[d].seq, own});
    }
  };
  // In the order they come into scope: System first, this unit last.
  const std::vector<uint32_t> units = SearchUnits(u);
  for (size_t i = units.size(); i-- > 0;) {
    if (units[i] != kNone) add_from(units[i], false);
  }
  add_from(u, true);
  for (THelper& h : helpers) {
    const uint32_t node = D(h.helper).type;
    h.helped = ResolveType(h.helper.unit, U(h.helper.unit).types[node].helped);
  }
  S(u).helpers = std::move(helpers);
}

TDeclRef TResolver::ActiveHelper(uint32_t u, TTypeRef t, uint32_t seq) {
  if (u == kNone || !t.known()) return {};
  BuildHelpers(u);
  const std::vector<THelper>& helpers = S(u).helpers;
  // The last one in scope for the type is the one in force.
  for (size_t i = helpers.size(); i-- > 0;) {
    const THelper& h = helpers[i];
    if (h.own && seq != kNone && h.seq > seq) continue;
    if (h.helped.known() && h.helped.SameNode(t)) return h.helper;
  }
  return {};
}

TDeclRef TResolver::DefaultProperty(TTypeRef t) {
  bool incomplete = false;
  for (int level = 0; level < kMaxAncestors && t.known(); ++level) {
    const TTypeNode* n = Node(t);
    if (n == nullptr || n->kind != TTypeKind::kStruct) return {};
    BuildLists(t.unit);
    for (const auto& [scope, d] : S(t.unit).default_properties) {
      if (scope == n->a) return {t.unit, d};
    }
    t = Parent(t, &incomplete);
  }
  return {};
}

bool IsBuiltinTypeName(std::string_view name) { return IsBuiltinType(name); }

}  // namespace tarnwick
