#include "symbols/unit_usage.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "symbols/init_code.h"
#include "symbols/operators.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// The routines and constants the compiler declares in System itself
// (psystem.pas), with no source to find them in.
bool IsIntrinsic(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "ADDR",      "ALIGNED",       "ASSERT",       "ASSIGNED", "BITSIZEOF",
      "BREAK",     "CONCAT",        "CONTINUE",     "COPY",     "CYCLE",
      "DEC",       "DEFAULT",       "DELETE",       "DISPOSE",  "EXCLUDE",
      "EXIT",      "FALSE",         "FARADDR",      "FINALIZE", "GETTYPEKIND",
      "GET_FRAME", "HIGH",          "INC",          "INCLUDE",  "INITIALIZE",
      "INSERT",    "ISMANAGEDTYPE", "LEAVE",        "LENGTH",   "LOW",
      "NEW",       "OBJCENCODE",    "OBJCSELECTOR", "OFS",      "ORD",
      "PACK",      "PRED",          "READ",         "READLN",   "READSTR",
      "SEG",       "SETLENGTH",     "SETSTRING",    "SIZEOF",   "SLICE",
      "STR",       "SUCC",          "TRUE",         "TYPEINFO", "TYPEOF",
      "UNALIGNED", "UNPACK",        "VAL",          "WRITE",    "WRITELN",
      "WRITESTR",
  };
  for (std::string_view n : kNames) {
    if (n == name) return true;
  }
  return IsBuiltinTypeName(name);
}

uint64_t TypeKey(TTypeRef t) {
  return (static_cast<uint64_t>(t.unit) << 32) | t.node;
}

// Whether `scope` of `x` lies in its interface part.
bool InInterface(const TUnitIndex& x, uint32_t scope) {
  for (size_t n = 0; scope != kNone && n < x.scopes.size(); ++n) {
    if (scope == x.implementation_scope && scope != x.interface_scope)
      return false;
    if (scope == x.interface_scope) return true;
    scope = x.scopes[scope].parent;
  }
  return false;
}

}  // namespace

// What other units may take from one unit, learnt once.
struct TUnitUsage::TUnitFacts {
  bool known = false;
  // Every name its interface declares, at any depth.
  std::unordered_set<TName> names;
  struct TOperator {
    uint32_t decl = kNone;
    uint32_t bit = 0;  // its symbol's (operators.h); 0: applies anywhere
    std::vector<uint64_t> keys;  // its own types (TypeKey)
    bool any = false;            // a type of it is unknown
  };
  std::vector<TOperator> operators;
  int init = -1;  // HasInitCode: -1 not asked yet
};

TUnitUsage::TUnitUsage(TSymbolIndex& index) : index_(index) {}
TUnitUsage::~TUnitUsage() = default;

TUnitUsage::TUnitFacts& TUnitUsage::Facts(uint32_t unit) {
  std::unique_ptr<TUnitFacts>& slot = facts_[unit];
  if (!slot) slot = std::make_unique<TUnitFacts>();
  TUnitFacts& f = *slot;
  if (f.known) return f;
  f.known = true;
  TResolver r(index_);
  const TUnitIndex& x = index_.unit(unit);
  std::vector<uint8_t> in_interface(x.scopes.size(), 2);  // 2: not known
  auto interface_scope = [&](uint32_t s) {
    if (s >= in_interface.size()) return false;
    if (in_interface[s] == 2) in_interface[s] = InInterface(x, s);
    return in_interface[s] == 1;
  };
  for (uint32_t d = 0; d < x.decls.size(); ++d) {
    const TDecl& decl = x.decls[d];
    if (!interface_scope(decl.scope)) continue;
    switch (decl.kind) {
      case TDeclKind::kUnit:
      case TDeclKind::kNamespace:
      case TDeclKind::kParam:
      case TDeclKind::kResult:
      case TDeclKind::kTypeParam:
      case TDeclKind::kLabel:
        continue;
      default:
        break;
    }
    f.names.insert(decl.name);
    if ((decl.flags & kDeclOperator) == 0) continue;
    TUnitFacts::TOperator op;
    op.decl = d;
    op.bit = OperatorBit(index_.names().Text(decl.name));
    const TTypeRef owner = r.StructOfScope(unit, decl.scope);
    if (owner.known()) {
      // A class operator applies where its record does.
      op.keys.push_back(TypeKey(owner));
    } else {
      std::vector<TTypeRef> types = {r.TypeOfDecl({unit, d})};
      for (uint32_t p = d + 1; p < x.decls.size(); ++p) {
        if (x.decls[p].scope != decl.inner) break;
        if (x.decls[p].kind == TDeclKind::kParam)
          types.push_back(r.TypeOfDecl({unit, p}));
      }
      std::vector<uint64_t> builtin;
      for (const TTypeRef& t : types) {
        if (!t.known()) {
          op.any = true;
        } else if (t.unit == kBuiltin) {
          builtin.push_back(TypeKey(t));
        } else {
          op.keys.push_back(TypeKey(t));
        }
      }
      // Only an operator on the compiler's own types applies to them.
      if (op.keys.empty() && !op.any) op.keys = builtin;
      if (!op.keys.empty()) op.any = false;
    }
    f.operators.push_back(std::move(op));
  }
  return f;
}

bool TUnitUsage::HasInitCode(uint32_t unit) {
  if (unit >= index_.unit_count()) return true;
  std::unique_ptr<TUnitFacts>& slot = facts_[unit];
  if (!slot) slot = std::make_unique<TUnitFacts>();
  if (slot->init < 0) slot->init = tarnwick::HasInitCode(index_, unit) ? 1 : 0;
  return slot->init == 1;
}

std::vector<TUsesEntryUse> TUnitUsage::Of(uint32_t u, bool interface_part) {
  std::vector<TUsesEntryUse> out;
  if (u >= index_.unit_count()) return out;
  index_.Resolve(u);
  TResolver r(index_);
  const TUnitIndex& x = index_.unit(u);

  // Each entry, and the entry each unit is known by: its first.
  std::unordered_map<uint32_t, size_t> entry_of;
  for (uint32_t i = 0; i < x.uses.size(); ++i) {
    TUsesEntryUse e;
    e.entry = i;
    e.unit = index_.LoadUnit(x.uses[i].name);
    for (uint32_t j = 0; j < i; ++j) {
      if (x.uses[j].name == x.uses[i].name) e.duplicate = true;
    }
    // A unit naming itself, or a unit named twice, does not compile.
    if (e.unit == u) e.duplicate = true;
    if (e.unit != kNone && !e.duplicate) {
      if (!entry_of.emplace(e.unit, out.size()).second) e.duplicate = true;
    }
    out.push_back(std::move(e));
  }
  std::set<std::tuple<size_t, int, uint32_t, uint32_t, TName>> seen;
  auto add = [&](uint32_t unit, TUnitUse use) {
    auto it = entry_of.find(unit);
    if (it == entry_of.end()) return;
    if (!seen.emplace(it->second, use.kind, use.decl.unit, use.decl.decl,
                      use.name)
             .second)
      return;
    out[it->second].uses.push_back(use);
  };

  std::vector<uint8_t> in_part(x.scopes.size(), 2);  // 2: not known
  auto counted_scope = [&](uint32_t s) {
    if (!interface_part) return true;
    if (s >= in_part.size()) return false;
    if (in_part[s] == 2) in_part[s] = InInterface(x, s);
    return in_part[s] == 1;
  };

  std::unordered_map<uint64_t, TPlace> touched;
  TPlace first_touch;
  auto touch = [&](TTypeRef t, const TPlace& p) {
    if (!t.known()) return;
    if (touched.empty()) first_touch = p;
    touched.emplace(TypeKey(t), p);
  };
  std::vector<std::pair<TName, TPlace>> unresolved;

  // The routines of `found`'s name in its scope: the types of the one the
  // call picks are touched (of all, when that cannot be told), and
  // whether one says "overload".
  auto routines = [&](TDeclRef found, const TStep* call, const TPlace& p) {
    const TDecl h = r.D(found);
    const uint32_t first = r.FindInScope(found.unit, h.scope, h.name, 0, false);
    bool decided = false;
    const TDeclRef chosen = first == kNone
                                ? found
                                : index_.Canonical(r.ChooseOverload(
                                      {found.unit, first}, u, call, &decided));
    bool overload = false;
    for (uint32_t d = first; d != kNone; d = r.U(found.unit).decls[d].next) {
      const TDecl rd = r.U(found.unit).decls[d];
      if (rd.kind != TDeclKind::kRoutine) continue;
      overload = overload || (rd.flags & kDeclOverload) != 0;
      if (decided && !(index_.Canonical({found.unit, d}) == chosen)) continue;
      touch(r.TypeOfDecl({found.unit, d}), p);
      for (uint32_t q = d + 1; q < r.U(found.unit).decls.size(); ++q) {
        const TDecl& param = r.U(found.unit).decls[q];
        if (param.scope != rd.inner) break;
        if (param.kind == TDeclKind::kParam)
          touch(r.TypeOfDecl({found.unit, q}), p);
      }
    }
    return overload;
  };

  // Overloads are searched on through the later units while each says
  // "overload"; any whose parameter count fits the call may be chosen,
  // unless the one found first takes the arguments' very types.
  auto later_overloads = [&](TDeclRef found, TName name, const TStep* call,
                             const TPlace& p) {
    if (r.ExactCall(found, u, call)) return;  // nothing can do better
    const std::vector<uint32_t> search = r.SearchUnits(u);
    size_t start = 0;
    if (found.unit != u) {
      auto at = std::find(search.begin(), search.end(), found.unit);
      if (at == search.end()) return;
      start = static_cast<size_t>(at - search.begin()) + 1;
    }
    for (size_t i = start; i < search.size(); ++i) {
      const uint32_t v = search[i];
      if (v == kNone) continue;
      const TUnitIndex& y = r.U(v);
      const uint32_t head = y.Find(y.interface_scope, name);
      if (head == kNone || y.decls[head].kind != TDeclKind::kRoutine) continue;
      bool fits = false;
      bool overload = false;
      for (uint32_t d = head; d != kNone; d = y.decls[d].next) {
        const TDecl& rd = y.decls[d];
        if (rd.kind != TDeclKind::kRoutine) continue;
        overload = overload || (rd.flags & kDeclOverload) != 0;
        fits = fits || call == nullptr ||
               (rd.required <= call->count && call->count <= rd.params);
      }
      if (fits) add(v, {TUnitUse::kOverload, {v, head}, name, p});
      if (!overload) break;
    }
  };

  // A bare "inherited" finds the method's namesake in the ancestors.
  auto inherited = [&](uint32_t scope) {
    for (uint32_t s = scope; s != kNone; s = x.scopes[s].parent) {
      if (x.scopes[s].kind != TScopeKind::kRoutine) continue;
      const TTypeRef cls = r.MethodClass(u, s);
      if (!cls.known()) continue;
      const TDecl method = x.decls[x.scopes[s].owner];
      bool incomplete = false;
      const TTypeRef parent = r.Parent(cls, &incomplete);
      const TFound f = parent.known()
                           ? r.FindMember(parent, method.name, u, cls, false)
                           : TFound{};
      if (f.decl.valid() && f.decl.unit != u) {
        const TDeclRef d = index_.Canonical(f.decl);
        add(d.unit, {TUnitUse::kName, d, method.name, method.place});
      } else if (!f.decl.valid()) {
        unresolved.emplace_back(method.name, method.place);
      }
      return;
    }
  };

  // "for x in C" calls C's GetEnumerator, and the enumerator's MoveNext
  // and Current; where C's type is not known, any unit's may be.
  auto for_in = [&](uint32_t c) {
    const TChain& ch = x.chains[c];
    const TPlace place = ch.count > 0 ? x.steps[ch.first].place : TPlace{};
    const TValue v = r.ChainValue(u, c);
    const TTypeNode* n = v.kind == TValue::kValue ? r.Node(v.type) : nullptr;
    if (v.kind == TValue::kValue && v.type.known() &&
        (n == nullptr || n->kind != TTypeKind::kStruct))
      return;  // an array, a string, a set: no enumerator
    TNameTable& names = index_.names();
    const TName get = names.Intern("GETENUMERATOR");
    const TName next = names.Intern("MOVENEXT");
    const TName current = names.Intern("CURRENT");
    const TTypeRef context = r.ContextClass(u, ch.scope);
    const TFound g =
        n != nullptr ? r.FindMember(v.type, get, u, context, false) : TFound{};
    if (!g.decl.valid()) {
      // Not known, or an "operator enumerator" (see the operators).
      if (n == nullptr || g.uncertain)
        for (TName name : {get, next, current})
          unresolved.emplace_back(name, place);
      return;
    }
    const TDeclRef gd = index_.Canonical(g.decl);
    add(gd.unit, {TUnitUse::kName, gd, get, place});
    const TTypeRef e = r.TypeOfDecl(gd);
    for (TName name : {next, current}) {
      const TFound m =
          e.known() ? r.FindMember(e, name, u, context, false) : TFound{};
      if (m.decl.valid()) {
        const TDeclRef md = index_.Canonical(m.decl);
        add(md.unit, {TUnitUse::kName, md, name, place});
      } else {
        unresolved.emplace_back(name, place);
      }
    }
  };

  for (uint32_t c = 0; c < x.chains.size(); ++c) {
    const TChain ch = x.chains[c];
    if ((ch.flags & kChainForIn) != 0 && counted_scope(ch.scope)) for_in(c);
    // A uses entry names the unit without using it; a record constant's
    // field names are looked up without being counted.
    if (ch.start == TChainStart::kUnitName ||
        ch.start == TChainStart::kMemberOf || !counted_scope(ch.scope))
      continue;
    if (ch.start == TChainStart::kInherited && ch.count == 0) {
      inherited(ch.scope);
      continue;
    }
    uint32_t unit_parts = 0;  // "System.SysUtils": the steps past the first
    for (uint32_t k = 0; k < ch.count; ++k) {
      const uint32_t s = ch.first + k;
      const TStep step = x.steps[s];
      if (step.kind != TStepKind::kName && step.kind != TStepKind::kIndex)
        continue;
      if (step.kind == TStepKind::kName && unit_parts > 0) {
        --unit_parts;
        continue;
      }
      const TDeclRef d = index_.StepDecl(u, s);
      if (!d.valid()) {
        if (step.kind != TStepKind::kName || step.name == kWSelf) continue;
        // One of the compiler's own, where every scope could be read.
        if (k == 0 && ch.start == TChainStart::kLookup &&
            IsIntrinsic(index_.names().Text(step.name)) &&
            !r.Lookup(u, ch.scope, step.name, ch.seq,
                      (ch.flags & kChainForwardType) != 0)
                 .uncertain)
          continue;
        unresolved.emplace_back(step.name, step.place);
        continue;
      }
      const TDecl decl = r.D(d);
      if (decl.kind == TDeclKind::kUnit || decl.kind == TDeclKind::kNamespace) {
        const std::string_view text = index_.names().Text(decl.name);
        unit_parts =
            static_cast<uint32_t>(std::count(text.begin(), text.end(), '.'));
        continue;
      }
      if (d.unit != u && InInterface(r.U(d.unit), decl.scope))
        add(d.unit, {TUnitUse::kName, d, decl.name, step.place});
      if (decl.kind != TDeclKind::kRoutine) {
        touch(r.TypeOfDecl(d), step.place);
        continue;
      }
      const TStep* call =
          k + 1 < ch.count && x.steps[s + 1].kind == TStepKind::kCall
              ? &x.steps[s + 1]
              : nullptr;
      const bool overload = routines(d, call, step.place);
      if (overload && k == 0 && ch.start == TChainStart::kLookup)
        later_overloads(d, decl.name, call, step.place);
    }
  }

  for (TUsesEntryUse& e : out) {
    if (e.unit == kNone || e.duplicate) continue;
    const TUnitFacts& f = Facts(e.unit);
    for (const auto& [name, place] : unresolved) {
      if (f.names.count(name) != 0)
        add(e.unit, {TUnitUse::kUnresolved, {}, name, place});
    }
    for (const TUnitFacts::TOperator& op : f.operators) {
      // Only where its symbol is written.
      if (op.bit != 0 && (x.operators_used & op.bit) == 0) continue;
      const TDeclRef od{e.unit, op.decl};
      if (op.any && !touched.empty()) {
        add(e.unit, {TUnitUse::kOperator, od, kNoName, first_touch});
        continue;
      }
      for (uint64_t key : op.keys) {
        auto it = touched.find(key);
        if (it == touched.end()) continue;
        add(e.unit, {TUnitUse::kOperator, od, kNoName, it->second});
        break;
      }
    }
  }
  return out;
}

}  // namespace tarnwick
