// Members of a specialized generic: the specialization's arguments stand
// for the generic's type parameters in the members' declared types. A
// type that carries a specialization (TTypeRef::specialization) reads its nodes
// with those arguments; where they cannot be worked out the type stays unknown.
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// This bounds MemberType's walk through pointers, class references and ancestors, so a chain that
// loops ends with false.
constexpr int kMaxLevels = 64;

// Unit, node and specialization are folded into one value. Specialize's key also stores each field
// separately, so two refs that fold alike still get distinct keys.
uint64_t Pack(TTypeRef t) {
  return (static_cast<uint64_t>(t.unit) << 32) ^ t.node ^
         (static_cast<uint64_t>(t.specialization) * 0x9E3779B97F4A7C15ULL);
}

}  // namespace

// This gives the enclosing scope of a struct node's scope when that enclosing scope is of kind
// kGeneric; Specialize counts the type parameters declared in that scope.
uint32_t TResolver::GenericScope(TTypeRef t) const {
  const TTypeNode* n = Node(t);
  if (n == nullptr || n->kind != TTypeKind::kStruct || n->a == kNone)
    return kNone;
  const uint32_t p = U(t.unit).scopes[n->a].parent;
  if (p == kNone || U(t.unit).scopes[p].kind != TScopeKind::kGeneric)
    return kNone;
  return p;
}

// The type parameters are counted as the run of kTypeParam declarations after the scope's owner,
// and the number of arguments must match exactly. An unknown argument gives kNone. Each entry is
// the generic followed by its arguments, and the same generic with the same arguments always maps
// to the same id through specialization_ids_.
uint32_t TResolver::Specialize(TTypeRef generic,
                               const std::vector<TTypeRef>& args) {
  const uint32_t scope = GenericScope(generic);
  if (scope == kNone || args.empty()) return kNone;
  const TUnitIndex& x = U(generic.unit);
  const uint32_t owner = x.scopes[scope].owner;
  if (owner == kNone) return kNone;
  size_t params = 0;
  for (uint32_t d = owner + 1;
       d < x.decls.size() && x.decls[d].scope == scope &&
       x.decls[d].kind == TDeclKind::kTypeParam;
       ++d)
    ++params;
  if (params != args.size()) return kNone;
  std::vector<TTypeRef> entry{generic};
  // The generic is stored and keyed without a specialization, so reaching it through different
  // specializations still yields one entry.
  entry[0].specialization = kNone;
  std::vector<uint64_t> key{Pack(entry[0]), generic.unit, generic.node};
  for (const TTypeRef& a : args) {
    if (!a.known()) return kNone;
    entry.push_back(a);
    key.push_back(Pack(a));
    key.push_back(a.unit);
    key.push_back(a.node);
    key.push_back(a.specialization);
  }
  const auto [it, added] = x_.specialization_ids_.emplace(
      std::move(key), x_.specializations_.size());
  if (added) x_.specializations_.push_back(std::move(entry));
  return it->second;
}

// The chain's last step carries the argument list. Each argument is resolved within the outer
// specialization, so a T written inside a specialized generic becomes that generic's argument.
TTypeRef TResolver::SpecializeChain(uint32_t u, uint32_t chain,
                                    uint32_t specialization) {
  const TChain ch = U(u).chains[chain];
  const TStep s = U(u).steps[ch.first + ch.count - 1];
  const TValue v = ChainValue(u, chain);
  if (v.kind != TValue::kType || !v.type.known()) return {};
  TTypeRef generic = v.type;
  generic.specialization = kNone;
  // A damaged kept reading may name arguments past its lists.
  const size_t lists = U(u).lists.size();
  // Written as a subtraction, this bounds check cannot overflow the way s.args + s.count could.
  if (s.args > lists || s.count > lists - s.args) return generic;
  std::vector<TTypeRef> args;
  for (uint32_t k = 0; k < s.count; ++k)
    args.push_back(
        ResolveIn({u, kNone, specialization}, U(u).lists[s.args + k]));
  // Arguments unknown here: the generic alone, whose members that name
  // its parameters stay unknown.
  generic.specialization = Specialize(generic, args);
  return generic;
}

// Without a specialization this is plain ResolveType. Compound kinds are returned as refs that
// carry the specialization, so their inner nodes are read later with the same arguments.
TTypeRef TResolver::ResolveIn(TTypeRef context, uint32_t node) {
  const uint32_t u = context.unit;
  if (context.specialization == kNone || u == kNone || u == kBuiltin ||
      node == kNone)
    return ResolveType(u, node);
  // Recursion depth is tracked here, and past the limit the type is unknown rather than looping.
  const TNesting nesting(depth_, cuts_);
  if (nesting.TooDeep()) return {};
  const TTypeNode n = U(u).types[node];
  switch (n.kind) {
    case TTypeKind::kNamed: {
      // Copies: reading another unit's rest may replace its vectors.
      const TChain ch = U(u).chains[n.a];
      if (ch.count == 0) return {};
      if (U(u).steps[ch.first + ch.count - 1].kind == TStepKind::kGenericArgs)
        return SpecializeChain(u, n.a, context.specialization);
      if (ch.count != 1 || ch.start != TChainStart::kLookup)
        return ResolveType(u, node);
      // The value of the chain is worked out, and its answers are asked for, before step_decl is
      // read for the single name.
      ChainValue(u, n.a);
      S(u).NeedChainAnswers();
      const TDeclRef d = S(u).step_decl[ch.first];
      if (!d.valid() || D(d).kind != TDeclKind::kTypeParam)
        return ResolveType(u, node);
      // A parameter of this generic: its argument; of another (a generic
      // method's own): unknown.
      const std::vector<TTypeRef>& entry =
          x_.specializations_[context.specialization];
      const uint32_t scope = GenericScope(entry[0]);
      if (d.unit != entry[0].unit || D(d).scope != scope) return {};
      uint32_t k = d.decl;
      const TUnitIndex& x = U(d.unit);
      // Steps back to the first type parameter of the same scope. For <K, V> with d naming V, k
      // ends at K, index is 2, and the result is entry[2], the second argument.
      while (k > 0 && x.decls[k - 1].scope == scope &&
             x.decls[k - 1].kind == TDeclKind::kTypeParam)
        --k;
      const uint32_t index = d.decl - k + 1;
      return index < entry.size() ? entry[index] : TTypeRef{};
    }
    case TTypeKind::kPointer:
    case TTypeKind::kArray:
    case TTypeKind::kSet:
    case TTypeKind::kClassOf:
    case TTypeKind::kProc:
      return {u, node, context.specialization};
    default:
      return ResolveType(u, node);
  }
}

// Starting from the receiver, the walk passes through pointers and class references, then climbs
// ancestors until it reaches the struct whose scope declares the member. It returns true only when
// that struct is specialized; false leaves *type untouched for the caller's ordinary reading.
bool TResolver::MemberType(TTypeRef receiver, TDeclRef member, TTypeRef* type) {
  const uint32_t scope = D(member).scope;
  bool incomplete = false;
  TTypeRef t = receiver;
  for (int level = 0; level < kMaxLevels && t.known(); ++level) {
    const TTypeNode* n = Node(t);
    if (n == nullptr) return false;
    if (n->kind == TTypeKind::kPointer || n->kind == TTypeKind::kClassOf) {
      t = ResolveIn(t, n->a);
      continue;
    }
    if (n->kind != TTypeKind::kStruct) return false;
    if (t.unit == member.unit && n->a == scope) {
      if (t.specialization == kNone) return false;
      const TDecl& x = D(member);
      if (x.type == kNone) return false;
      // Only fields, properties, routines and variables have a declared type in which arguments
      // can be substituted.
      if (x.kind != TDeclKind::kField && x.kind != TDeclKind::kProperty &&
          x.kind != TDeclKind::kRoutine && x.kind != TDeclKind::kVar)
        return false;
      *type = ResolveIn({member.unit, kNone, t.specialization}, x.type);
      return true;
    }
    // A specialized struct whose node has a nonzero count climbs to its listed type resolved with
    // the specialization, so the arguments pass on to a generic ancestor; every other struct
    // climbs through Parent.
    if (t.specialization != kNone && n->c != kNone && n->c > 0) {
      t = ResolveIn(t, U(t.unit).lists[n->b]);
    } else {
      t = Parent(t, &incomplete);
    }
  }
  return false;
}

}  // namespace tarnwick
