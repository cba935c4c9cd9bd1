#include "symbols/queries.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Declarations that have a place of their own to be asked about or listed:
// not a uses entry (its name is a reference to the unit), not an implicit
// Result (its place is the routine's name).
bool HasOwnPlace(const TDecl& d) {
  return (d.flags & (kDeclUsesEntry | kDeclImplicit)) == 0 &&
         d.kind != TDeclKind::kNamespace && d.name != kNoName;
}

bool Covers(const TPlace& p, uint32_t file, uint32_t line, uint32_t col,
            size_t length) {
  return p.file == file && p.line == line && col >= p.col &&
         col < p.col + length;
}

TSymbolPlace MakePlace(TSymbolIndex& index, uint32_t u, const TPlace& p,
                       TName name) {
  TSymbolPlace r;
  r.path = index.unit(u).files[p.file];
  r.line = p.line;
  r.col = p.col;
  r.offset = p.offset;
  r.length = static_cast<uint32_t>(index.names().Length(name));
  return r;
}

uint32_t FileIndexIn(const TUnitIndex& x, const std::string& path) {
  for (uint32_t f = 0; f < x.files.size(); ++f) {
    if (x.files[f].size() == path.size() &&
        std::equal(x.files[f].begin(), x.files[f].end(), path.begin(),
                   [](char a, char b) {
                     return (a >= 'a' && a <= 'z' ? a - 32 : a) ==
                            (b >= 'a' && b <= 'z' ? b - 32 : b);
                   }))
      return f;
  }
  return kNone;
}

}  // namespace

TDeclRef DeclarationAt(TSymbolIndex& index, const std::string& path,
                       uint32_t line, uint32_t col) {
  std::vector<uint32_t> units = index.UnitsOfFile(path);
  if (units.empty()) {
    const uint32_t u = index.LoadFile(path);
    if (u == kNone) return {};
    units.push_back(u);
  }
  for (uint32_t u : units) {
    // A unit read for others' sake is read whole to be asked about.
    index.LoadFile(index.unit(u).files[0]);
    const uint32_t file = FileIndexIn(index.unit(u), path);
    if (file == kNone) continue;
    const std::vector<TStep>& steps = index.unit(u).steps;
    for (uint32_t s = 0; s < steps.size(); ++s) {
      const TStep& step = steps[s];
      if (step.kind != TStepKind::kName ||
          !Covers(step.place, file, line, col, index.names().Length(step.name)))
        continue;
      // A name that is not resolved names nothing: never a guess.
      index.ResolveStep(u, s);
      return index.StepDecl(u, s);
    }
    index.ResolveStep(u, kNone);
    const std::vector<TDecl>& decls = index.unit(u).decls;
    for (uint32_t d = 0; d < decls.size(); ++d) {
      const TDecl& decl = decls[d];
      if (!HasOwnPlace(decl) ||
          !Covers(decl.place, file, line, col, index.names().Length(decl.name)))
        continue;
      return index.Canonical({u, d});
    }
  }
  return {};
}

TSymbolPlace PlaceOf(TSymbolIndex& index, TDeclRef d) {
  if (!d.valid()) return {};
  const TDecl& decl = index.unit(d.unit).decls[d.decl];
  return MakePlace(index, d.unit, decl.place, decl.name);
}

namespace {

// True when some declaration or name step of `x` is `name`.
bool Spells(const TUnitIndex& x, TName name) {
  for (const TStep& step : x.steps) {
    if (step.name == name) return true;
  }
  for (const TDecl& decl : x.decls) {
    if (decl.name == name) return true;
  }
  return false;
}

std::vector<TSymbolPlace> PlacesOf(TSymbolIndex& index, TDeclRef d,
                                   const std::vector<uint32_t>& units,
                                   bool references) {
  std::vector<TSymbolPlace> places;
  d = index.Canonical(d);
  if (!d.valid()) return places;
  places.push_back(PlaceOf(index, d));
  // Every place of `d` spells its name, but for a unit's ("A.B" may be
  // named in parts): the names are compared first, the cheap test that
  // rules out nearly all.
  const TDecl own = index.unit(d.unit).decls[d.decl];
  const bool any_name =
      own.kind == TDeclKind::kUnit || own.kind == TDeclKind::kNamespace;
  const TName name = own.name;
  for (uint32_t u : units) {
    if (u == kNone) continue;
    // A unit that never spells the name holds no place of it: not worth
    // resolving.
    if (!any_name && !Spells(index.unit(u), name)) continue;
    index.Resolve(u);
    const TUnitIndex& x = index.unit(u);
    for (uint32_t i = 0; i < x.decls.size(); ++i) {
      if ((any_name || x.decls[i].name == name) && HasOwnPlace(x.decls[i]) &&
          index.Canonical({u, i}) == d)
        places.push_back(
            MakePlace(index, u, x.decls[i].place, x.decls[i].name));
    }
    if (!references) continue;
    for (uint32_t s = 0; s < x.steps.size(); ++s) {
      if ((any_name || x.steps[s].name == name) &&
          x.steps[s].kind == TStepKind::kName && index.StepDecl(u, s) == d)
        places.push_back(
            MakePlace(index, u, x.steps[s].place, x.steps[s].name));
    }
  }
  std::sort(places.begin(), places.end(),
            [](const TSymbolPlace& a, const TSymbolPlace& b) {
              return a.path != b.path ? a.path < b.path : a.offset < b.offset;
            });
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

}  // namespace

std::vector<TSymbolPlace> ReferencesOf(TSymbolIndex& index, TDeclRef d,
                                       const std::vector<uint32_t>& units) {
  return PlacesOf(index, d, units, true);
}

std::vector<TSymbolPlace> DeclarationPlacesOf(
    TSymbolIndex& index, TDeclRef d, const std::vector<uint32_t>& units) {
  return PlacesOf(index, d, units, false);
}

std::vector<TSymbolPlace> UnresolvedNamesLike(
    TSymbolIndex& index, TDeclRef d, const std::vector<uint32_t>& units) {
  std::vector<TSymbolPlace> places;
  d = index.Canonical(d);
  if (!d.valid()) return places;
  const TName name = index.unit(d.unit).decls[d.decl].name;
  for (uint32_t u : units) {
    if (u == kNone) continue;
    index.Resolve(u);
    const TUnitIndex& x = index.unit(u);
    for (uint32_t s = 0; s < x.steps.size(); ++s) {
      if (x.steps[s].name == name && x.steps[s].kind == TStepKind::kName &&
          !index.StepDecl(u, s).valid())
        places.push_back(MakePlace(index, u, x.steps[s].place, name));
    }
  }
  std::sort(places.begin(), places.end(),
            [](const TSymbolPlace& a, const TSymbolPlace& b) {
              return a.path != b.path ? a.path < b.path : a.offset < b.offset;
            });
  return places;
}

}  // namespace tarnwick
