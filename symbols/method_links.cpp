// Routines with two places: a body ("procedure TFoo.Bar; begin...") and
// the declaration it implements, in its class, in the interface, or
// before it as "forward". The body and its parameters become other places
// of the declaration and its parameters, so every name goes to the first.
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// The parameters of a routine: they follow its declaration directly.
std::vector<uint32_t> ParamsOf(const TUnitIndex& x, uint32_t routine) {
  std::vector<uint32_t> params;
  const uint32_t inner = x.decls[routine].inner;
  for (uint32_t p = routine + 1; p < x.decls.size(); ++p) {
    const TDecl& d = x.decls[p];
    if (d.scope != inner) break;
    if (d.kind == TDeclKind::kTypeParam) continue;
    if (d.kind != TDeclKind::kParam) break;
    params.push_back(p);
  }
  return params;
}

// The declaration among `head`'s list that `body` implements: the only
// one, or the one whose parameters read the same.
uint32_t Match(const TUnitIndex& x, uint32_t head, const TDecl& body,
               bool forward_only) {
  uint32_t only = kNone;
  uint32_t count = 0;
  uint32_t same = kNone;
  for (uint32_t d = head; d != kNone; d = x.decls[d].next) {
    const TDecl& c = x.decls[d];
    if (c.kind != TDeclKind::kRoutine || (c.flags & kDeclHasBody) != 0)
      continue;
    if (forward_only && (c.flags & kDeclForward) == 0) continue;
    if (c.seq > body.seq) continue;
    ++count;
    only = d;
    if (same == kNone && c.params == body.params &&
        c.signature == body.signature)
      same = d;
  }
  if (same != kNone) return same;
  // "procedure TFoo.Bar;" may leave its parameters out.
  if (count == 1 && body.params == 0) return only;
  return kNone;
}

}  // namespace

void TResolver::Link(uint32_t u) {
  if (S(u).linked) return;
  S(u).linked = true;
  const uint32_t count = static_cast<uint32_t>(U(u).decls.size());
  for (uint32_t d = 0; d < count; ++d) {
    const TDecl body = U(u).decls[d];
    if (body.kind != TDeclKind::kRoutine || (body.flags & kDeclHasBody) == 0)
      continue;
    uint32_t target = kNone;
    if (body.qualifier != kNone) {
      const TValue owner = ChainValue(u, body.qualifier);
      const TTypeNode* n =
          owner.kind == TValue::kType ? Node(owner.type) : nullptr;
      // A class is implemented in the unit that declares it.
      if (n == nullptr || n->kind != TTypeKind::kStruct ||
          owner.type.unit != u || n->a == kNone)
        continue;
      target =
          Match(U(u), FindInScope(u, n->a, body.name, 0, false), body, false);
    } else {
      const TUnitIndex& x = U(u);
      if (body.scope == x.implementation_scope &&
          x.implementation_scope != x.interface_scope) {
        target =
            Match(x, FindInScope(u, x.interface_scope, body.name, 0, false),
                  body, false);
      }
      if (target == kNone)
        target = Match(x, FindInScope(u, body.scope, body.name, 0, false), body,
                       true);
    }
    if (target == kNone || target == d) continue;
    TUnitIndex& x = MutableU(u);
    x.decls[d].canonical = target;
    const std::vector<uint32_t> mine = ParamsOf(x, d);
    const std::vector<uint32_t> theirs = ParamsOf(x, target);
    if (mine.size() == theirs.size()) {
      for (size_t i = 0; i < mine.size(); ++i)
        x.decls[mine[i]].canonical = theirs[i];
    }
  }
}

}  // namespace tarnwick
