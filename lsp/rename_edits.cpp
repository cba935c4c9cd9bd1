#include "lsp/rename_edits.h"

#include <algorithm>

#include "engine/project_bounds.h"
#include "symbols/rename_plan.h"

namespace tarnwick {

std::string WhyNotRenamable(TLiveSymbols& symbols, TDeclRef d) {
  TSymbolIndex& index = symbols.index();
  d = index.Canonical(d);
  if (!d.valid()) return "there is no declaration here to rename";
  const TUnitIndex& unit = index.unit(d.unit);
  const TDecl& decl = unit.decls[d.decl];
  const std::string name(index.names().Text(decl.name));
  if (decl.kind == TDeclKind::kUnit || decl.kind == TDeclKind::kNamespace)
    return "unit " + name +
           " cannot be renamed here: its file is named after it";
  const std::vector<uint32_t>& units = symbols.units();
  if (std::find(units.begin(), units.end(), d.unit) == units.end()) {
    return name + " is declared in " +
           std::string(index.names().Text(unit.name)) +
           ", which is not a unit of the project";
  }
  return "";
}

TRenameEdits RenameEdits(TLiveSymbols& symbols, const TExactProject& project,
                         TDeclRef d, const std::string& new_name) {
  TRenameEdits plan;
  plan.failure = WhyNotRenamable(symbols, d);
  if (!plan.failure.empty()) return plan;
  const TProjectBounds bounds(project);
  TRenameRules rules;
  rules.own = [&bounds](const std::string& path) { return bounds.Owns(path); };
  rules.fs = &project.finder->file_system();
  const TRenamePlan renaming =
      PlanRename(symbols.index(), symbols.units(), d, new_name, rules);
  // Trying the change out forgot every answer.
  symbols.Unsettle();
  if (!renaming.refusals.empty()) {
    auto host = [&symbols](const std::string& path) {
      return symbols.sources().HostPath(path);
    };
    for (const TRenameRefusal& r : renaming.refusals) {
      if (!plan.failure.empty()) plan.failure += "\n";
      plan.failure += RefusalText(r, host);
    }
    return plan;
  }
  for (const TSymbolPlace& p : renaming.places)
    plan.edits.push_back({p.path, p.offset, p.offset + p.length, new_name});
  return plan;
}

}  // namespace tarnwick
