// The declarations renamed together: those the compiler ties by name
// alone. An override names its ancestor's method, a redeclared property
// ("property Caption;") its ancestor's property, and a class that lists an
// interface implements each of its methods by the member of that name.
// Renaming one of them without the others stops the program compiling.
#include <algorithm>

#include "symbols/rename_plan.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

struct TEdge {
  TDeclRef a, b;
};

class TFamilyFinder {
 public:
  TFamilyFinder(TSymbolIndex& index, TDeclRef d,
                const std::vector<uint32_t>& units)
      : index_(index), r_(index), d_(d), units_(units) {
    name_ = r_.D(d).name;
  }

  std::vector<TDeclRef> Find(std::vector<TRenameRefusal>* refusals) {
    if (!IsMember(d_)) return {d_};
    CollectEdges();
    std::vector<TDeclRef> family{d_};
    for (bool grew = true; grew;) {
      grew = false;
      for (const TEdge& e : edges_) {
        const bool has_a = Has(family, e.a), has_b = Has(family, e.b);
        if (has_a == has_b) continue;
        family.push_back(has_a ? e.b : e.a);
        grew = true;
      }
    }
    for (const TDeclRef& m : family) {
      const TDecl& x = r_.D(m);
      if (Has(lost_, m)) {
        refusals->push_back(
            {PlaceOf(index_, m),
             std::string("\"") + Spelling(m) + "\" " +
                 (x.kind == TDeclKind::kProperty ? "redeclares a property"
                                                 : "overrides a method") +
                 " whose declaration cannot be read; it is not renamed"});
      }
      for (const auto& [member, interface_name] : unknown_interfaces_) {
        if (!(member == m)) continue;
        refusals->push_back(
            {PlaceOf(index_, m),
             "\"" + Spelling(m) + "\" may implement a method of " +
                 interface_name +
                 ", an interface that cannot be read; it is not renamed"});
      }
    }
    return family;
  }

 private:
  static bool Has(const std::vector<TDeclRef>& v, const TDeclRef& d) {
    return std::find(v.begin(), v.end(), d) != v.end();
  }

  // The name as written at its declaration.
  std::string Spelling(TDeclRef d) {
    const TSymbolPlace p = PlaceOf(index_, d);
    std::string text;
    if (index_.sources().ReadText(p.path, &text) &&
        p.offset + static_cast<size_t>(p.length) <= text.size())
      return text.substr(p.offset, p.length);
    return std::string(index_.names().Text(r_.D(d).name));
  }

  bool IsMember(TDeclRef d) const {
    const TDecl& x = r_.D(d);
    if (x.kind != TDeclKind::kRoutine && x.kind != TDeclKind::kProperty)
      return false;
    return x.scope != kNone &&
           r_.U(d.unit).scopes[x.scope].kind == TScopeKind::kStruct;
  }

  // The routine among `first` and the later ones of its name in its scope
  // that has the parameters of `m`: the only one, or the one whose
  // parameters read the same.
  TDeclRef SameSignature(TDeclRef first, const TDecl& m) {
    const TUnitIndex& x = r_.U(first.unit);
    uint32_t only = kNone, count = 0;
    for (uint32_t o = first.decl; o != kNone; o = x.decls[o].next) {
      const TDecl& c = x.decls[o];
      if (c.kind != TDeclKind::kRoutine) continue;
      ++count;
      only = o;
      if (c.params == m.params && c.signature == m.signature)
        return {first.unit, o};
    }
    return count == 1 ? TDeclRef{first.unit, only} : TDeclRef{};
  }

  // The ancestor's declaration `m` takes its name from, if it has one;
  // `*lost` when it should but that cannot be found.
  TDeclRef Inherited(TDeclRef m, bool* lost) {
    const TDecl x = r_.D(m);
    const bool overrides =
        x.kind == TDeclKind::kRoutine && (x.flags & kDeclOverride) != 0;
    const bool redeclares = x.kind == TDeclKind::kProperty && x.type == kNone;
    if (!overrides && !redeclares) return {};
    const TTypeRef cls = r_.StructOfScope(m.unit, x.scope);
    bool incomplete = false;
    const TTypeRef parent = r_.Parent(cls, &incomplete);
    TDeclRef found;
    if (parent.known()) {
      const TFound f = r_.FindMember(parent, x.name, m.unit, cls, false);
      if (f.decl.valid() && r_.D(f.decl).kind == x.kind)
        found = overrides ? SameSignature(f.decl, x) : f.decl;
    }
    if (!found.valid()) *lost = true;
    return index_.Canonical(found);
  }

  // A type node's name as written, for messages.
  std::string NodeName(uint32_t u, uint32_t node) {
    const TTypeNode& n = r_.U(u).types[node];
    if (n.kind == TTypeKind::kNamed || n.kind == TTypeKind::kSpecialize) {
      const TChain& c = r_.U(u).chains[n.a];
      for (uint32_t i = c.count; i-- > 0;) {
        const TStep& s = r_.U(u).steps[c.first + i];
        if (s.kind == TStepKind::kName)
          return std::string(index_.names().Text(s.name));
      }
    }
    return "an interface";
  }

  // The interfaces class `cls` lists, each tying its method of our name
  // to the class's member of that name.
  void InterfaceEdges(TTypeRef cls) {
    const TTypeNode& n = r_.U(cls.unit).types[cls.node];
    TDeclRef implementer;
    bool implementer_known = false;
    for (uint32_t k = 0; k < n.c; ++k) {
      const uint32_t listed = r_.U(cls.unit).lists[n.b + k];
      const TTypeRef t = r_.ResolveType(cls.unit, listed);
      const TTypeNode* tn = r_.Node(t);
      const bool interface = tn != nullptr && tn->kind == TTypeKind::kStruct &&
                             tn->sub == TStructKind::kInterface;
      // Only the first may be the parent class.
      if (k == 0 && !interface) continue;
      if (!implementer_known) {
        implementer_known = true;
        const TFound f = r_.FindMember(cls, name_, cls.unit, cls, false);
        if (f.decl.valid() && r_.D(f.decl).kind == TDeclKind::kRoutine)
          implementer = index_.Canonical(f.decl);
      }
      if (!implementer.valid()) return;
      if (!interface) {
        unknown_interfaces_.emplace_back(implementer,
                                         NodeName(cls.unit, listed));
        continue;
      }
      const TFound f = r_.FindMember(t, name_, cls.unit, {}, false);
      if (!f.decl.valid() || r_.D(f.decl).kind != TDeclKind::kRoutine) continue;
      const TDeclRef method = index_.Canonical(f.decl);
      const TFound impl = r_.FindMember(cls, name_, cls.unit, cls, false);
      const TDeclRef chosen = impl.decl.valid()
                                  ? SameSignature(impl.decl, r_.D(method))
                                  : TDeclRef{};
      edges_.push_back(
          {method, chosen.valid() ? index_.Canonical(chosen) : implementer});
    }
  }

  void CollectEdges() {
    std::vector<uint32_t> units = units_;
    if (std::find(units.begin(), units.end(), d_.unit) == units.end())
      units.push_back(d_.unit);
    for (uint32_t u : units) {
      if (u == kNone) continue;
      index_.Resolve(u);
      const uint32_t decl_count = static_cast<uint32_t>(r_.U(u).decls.size());
      for (uint32_t i = 0; i < decl_count; ++i) {
        const TDeclRef m{u, i};
        if (r_.D(m).name != name_ || !IsMember(m) ||
            !(index_.Canonical(m) == m))
          continue;
        bool lost = false;
        const TDeclRef up = Inherited(m, &lost);
        if (lost) lost_.push_back(m);
        if (up.valid()) edges_.push_back({up, m});
      }
      const uint32_t type_count = static_cast<uint32_t>(r_.U(u).types.size());
      for (uint32_t t = 0; t < type_count; ++t) {
        const TTypeNode& n = r_.U(u).types[t];
        if (n.kind == TTypeKind::kStruct && n.sub == TStructKind::kClass &&
            n.c != kNone && n.c > 0)
          InterfaceEdges({u, t});
      }
    }
  }

  TSymbolIndex& index_;
  TResolver r_;
  TDeclRef d_;
  const std::vector<uint32_t>& units_;
  TName name_ = kNoName;
  std::vector<TEdge> edges_;
  std::vector<TDeclRef> lost_;
  std::vector<std::pair<TDeclRef, std::string>> unknown_interfaces_;
};

}  // namespace

std::vector<TDeclRef> RenameFamily(TSymbolIndex& index, TDeclRef d,
                                   const std::vector<uint32_t>& units,
                                   std::vector<TRenameRefusal>* refusals) {
  d = index.Canonical(d);
  if (!d.valid()) return {};
  return TFamilyFinder(index, d, units).Find(refusals);
}

}  // namespace tarnwick
