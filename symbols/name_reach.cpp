#include "symbols/name_reach.h"

#include <algorithm>

namespace tarnwick {

TNameReach::TNameReach(TSymbolIndex& index, const std::vector<TDeclRef>& family)
    : index_(index) {
  for (const TDeclRef& m : family) {
    const TUnitIndex& x = index.unit(m.unit);
    const TDecl& d = x.decls[m.decl];
    TReach r;
    r.unit = m.unit;
    const TScopeKind scope =
        d.scope == kNone ? TScopeKind::kInterface : x.scopes[d.scope].kind;
    switch (scope) {
      case TScopeKind::kRoutine:
      case TScopeKind::kParams:
      case TScopeKind::kBlock:
      case TScopeKind::kWith:
        // Its scope and the scopes of its other places (a routine body's
        // parameters).
        r.kind = TReach::TKind::kScopes;
        for (uint32_t i = 0; i < x.decls.size(); ++i) {
          if (x.decls[i].scope != kNone && x.decls[i].name == d.name &&
              index.Canonical({m.unit, i}) == m)
            r.scopes.push_back(x.decls[i].scope);
        }
        break;
      case TScopeKind::kGeneric:
      case TScopeKind::kImplementation:
        r.kind = TReach::TKind::kUnit;
        break;
      case TScopeKind::kStruct:
        r.kind = d.visibility == TVisibility::kPrivate ||
                         d.visibility == TVisibility::kStrictPrivate
                     ? TReach::TKind::kUnit
                     : TReach::TKind::kAll;
        break;
      case TScopeKind::kInterface:
        r.kind = x.is_program ? TReach::TKind::kUnit : TReach::TKind::kUsers;
        break;
    }
    reaches_.push_back(std::move(r));
  }
}

const std::vector<uint32_t>& TNameReach::StepScopes(uint32_t u) {
  if (scopes_unit_ == u) return step_scopes_;
  scopes_unit_ = u;
  const TUnitIndex& x = index_.unit(u);
  step_scopes_.assign(x.steps.size(), kNone);
  for (const TChain& c : x.chains) {
    for (uint32_t i = 0; i < c.count && c.first + i < x.steps.size(); ++i)
      step_scopes_[c.first + i] = c.scope;
  }
  return step_scopes_;
}

bool TNameReach::Within(uint32_t u, uint32_t scope,
                        const std::vector<uint32_t>& outer) {
  const TUnitIndex& x = index_.unit(u);
  for (int depth = 0; scope != kNone && depth < 1000; ++depth) {
    if (std::find(outer.begin(), outer.end(), scope) != outer.end())
      return true;
    scope = x.scopes[scope].parent;
  }
  return false;
}

bool TNameReach::MayName(uint32_t u, uint32_t step) {
  for (const TReach& r : reaches_) {
    switch (r.kind) {
      case TReach::TKind::kAll:
        return true;
      case TReach::TKind::kUnit:
        if (u == r.unit) return true;
        break;
      case TReach::TKind::kUsers: {
        if (u == r.unit) return true;
        const TName name = index_.unit(r.unit).name;
        for (const TUsedUnit& used : index_.unit(u).uses) {
          if (used.name == name) return true;
        }
        break;
      }
      case TReach::TKind::kScopes: {
        if (u != r.unit) break;
        const std::vector<uint32_t>& scopes = StepScopes(u);
        // A step without a chain is taken as reachable: never a guess.
        if (step >= scopes.size() || scopes[step] == kNone ||
            Within(u, scopes[step], r.scopes))
          return true;
        break;
      }
    }
  }
  return false;
}

}  // namespace tarnwick
