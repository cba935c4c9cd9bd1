#include "symbols/rename_check.h"

#include <algorithm>

#include "pascal/modes.h"

namespace tarnwick {

namespace {

bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') ||
        first == '_'))
    return false;
  for (unsigned char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '_'))
      return false;
  }
  return true;
}

std::string PlaceText(
    const TSymbolPlace& p,
    const std::function<std::string(const std::string&)>& show) {
  return (show ? show(p.path) : p.path) + ":" + std::to_string(p.line) + ":" +
         std::to_string(p.col);
}

struct TStepRef {
  uint32_t unit;
  uint32_t step;
};

}  // namespace

std::string DescribeConflict(
    const TRenameConflict& c, std::string_view new_name,
    const std::function<std::string(const std::string&)>& show) {
  const std::string name(new_name);
  switch (c.kind) {
    case TRenameConflict::TKind::kInvalidName:
      return "\"" + name + "\" is not a valid identifier";
    case TRenameConflict::TKind::kReservedWord:
      return "\"" + name + "\" is a reserved word";
    case TRenameConflict::TKind::kAlreadyDeclared:
      return "\"" + name + "\" is already declared here";
    case TRenameConflict::TKind::kWouldMeanOther:
      if (c.other.path.empty()) return "this reference would then not be found";
      return "this reference would then mean the \"" + name +
             "\" declared at " + PlaceText(c.other, show);
    case TRenameConflict::TKind::kWouldBeCaptured:
      if (c.other.path.empty())
        return "this reference, not resolved now, would then mean the "
               "renamed one";
      return "this reference to the declaration at " +
             PlaceText(c.other, show) + " would then mean the renamed one";
  }
  return "";
}

std::vector<TRenameConflict> CheckRename(TSymbolIndex& index, TDeclRef d,
                                         std::string_view new_name,
                                         const std::vector<uint32_t>& units) {
  return CheckRenameAll(index, {d}, new_name, units);
}

std::vector<TRenameConflict> CheckRenameAll(
    TSymbolIndex& index, std::vector<TDeclRef> family,
    std::string_view new_name, const std::vector<uint32_t>& units) {
  std::vector<TRenameConflict> conflicts;
  for (TDeclRef& f : family) f = index.Canonical(f);
  std::erase_if(family, [](const TDeclRef& f) { return !f.valid(); });
  if (family.empty()) return conflicts;
  const TDeclRef d = family.front();
  auto in_family = [&family](const TDeclRef& r) {
    return std::find(family.begin(), family.end(), r) != family.end();
  };
  const TSymbolPlace where = PlaceOf(index, d);
  if (!IsIdentifier(new_name)) {
    conflicts.push_back({TRenameConflict::TKind::kInvalidName, where, {}});
    return conflicts;
  }
  const TName renamed = index.names().Intern(new_name);
  // A keyword in the mode of any unit it would be written in.
  bool reserved = false;
  for (const TDeclRef& f : family)
    reserved |= IsKeyword(new_name, index.unit(f.unit).modeswitches);
  for (uint32_t u : units) {
    if (u != kNone) reserved |= IsKeyword(new_name, index.unit(u).modeswitches);
  }
  if (reserved) {
    conflicts.push_back({TRenameConflict::TKind::kReservedWord, where, {}});
    return conflicts;
  }
  const TName old_name = index.unit(d.unit).decls[d.decl].name;
  if (renamed == old_name) return conflicts;

  // Before: what every name means now.
  std::vector<TDeclRef> before;
  std::vector<TStepRef> steps;
  for (uint32_t u : units) {
    if (u == kNone) continue;
    index.Resolve(u);
    const TUnitIndex& x = index.unit(u);
    for (uint32_t s = 0; s < x.steps.size(); ++s) {
      if (x.steps[s].kind != TStepKind::kName) continue;
      steps.push_back({u, s});
      before.push_back(index.StepDecl(u, s));
    }
  }
  // The declarations' places, in every unit read.
  std::vector<TDeclRef> places;
  std::vector<uint32_t> changed_units;
  for (uint32_t u = 0; u < index.unit_count(); ++u) {
    const TUnitIndex& x = index.unit(u);
    for (uint32_t i = 0; i < x.decls.size(); ++i) {
      if (x.decls[i].name == old_name && in_family(index.Canonical({u, i}))) {
        places.push_back({u, i});
        if (changed_units.empty() || changed_units.back() != u)
          changed_units.push_back(u);
      }
    }
  }
  // Something else of the new name beside it: only routines may share.
  for (const TDeclRef& p : places) {
    const TUnitIndex& x = index.unit(p.unit);
    const TDecl& mine = x.decls[p.decl];
    if ((mine.flags & kDeclHidden) != 0 || mine.scope == kNone) continue;
    for (uint32_t o = x.Find(mine.scope, renamed); o != kNone;
         o = x.decls[o].next) {
      const TDecl& other = x.decls[o];
      if (other.kind == TDeclKind::kRoutine && mine.kind == TDeclKind::kRoutine)
        continue;
      conflicts.push_back({TRenameConflict::TKind::kAlreadyDeclared,
                           PlaceOf(index, {p.unit, o}),
                           {}});
    }
  }

  // Try the change: the declarations' places and their references renamed.
  for (const TDeclRef& p : places)
    index.MutableUnit(p.unit).decls[p.decl].name = renamed;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (in_family(before[i]))
      index.MutableUnit(steps[i].unit).steps[steps[i].step].name = renamed;
  }
  for (uint32_t u : changed_units) index.RebuildTable(u);
  index.ResetResolution();
  for (size_t i = 0; i < steps.size(); ++i) {
    const TStepRef& s = steps[i];
    index.Resolve(s.unit);
    const TDeclRef after = index.StepDecl(s.unit, s.step);
    const TStep& step = index.unit(s.unit).steps[s.step];
    TSymbolPlace at;
    at.path = index.unit(s.unit).files[step.place.file];
    at.line = step.place.line;
    at.col = step.place.col;
    at.offset = step.place.offset;
    at.length = static_cast<uint32_t>(index.names().Length(step.name));
    if (in_family(before[i]) && !(after == before[i])) {
      conflicts.push_back(
          {TRenameConflict::TKind::kWouldMeanOther, at,
           after.valid() ? PlaceOf(index, after) : TSymbolPlace{}});
    } else if (!in_family(before[i]) && in_family(after)) {
      conflicts.push_back(
          {TRenameConflict::TKind::kWouldBeCaptured, at,
           before[i].valid() ? PlaceOf(index, before[i]) : TSymbolPlace{}});
    }
  }

  // And back.
  for (const TDeclRef& p : places)
    index.MutableUnit(p.unit).decls[p.decl].name = old_name;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (in_family(before[i]))
      index.MutableUnit(steps[i].unit).steps[steps[i].step].name = old_name;
  }
  for (uint32_t u : changed_units) index.RebuildTable(u);
  index.ResetResolution();

  std::stable_sort(conflicts.begin(), conflicts.end(),
                   [](const TRenameConflict& a, const TRenameConflict& b) {
                     return a.place.path != b.place.path
                                ? a.place.path < b.place.path
                                : a.place.offset < b.place.offset;
                   });
  return conflicts;
}

}  // namespace tarnwick
