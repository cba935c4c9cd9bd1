#include "lsp/rename_edits.h"

#include <algorithm>

#include "symbols/queries.h"
#include "symbols/rename_check.h"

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

TRenameEdits RenameEdits(TLiveSymbols& symbols, TDeclRef d,
                         const std::string& new_name) {
  TRenameEdits plan;
  plan.failure = WhyNotRenamable(symbols, d);
  if (!plan.failure.empty()) return plan;
  TSymbolIndex& index = symbols.index();
  // A name that cannot be resolved may be one more reference: renaming
  // around it would break the program without a word.
  const std::vector<TSymbolPlace> unknown =
      UnresolvedNamesLike(index, d, symbols.units());
  if (!unknown.empty()) {
    const TSymbolPlace& at = unknown.front();
    std::string text;
    symbols.sources().ReadText(at.path, &text);
    const std::string spelled =
        at.offset + at.length <= text.size()
            ? text.substr(at.offset, at.length)
            : std::string(
                  index.names().Text(index.unit(d.unit).decls[d.decl].name));
    plan.failure = symbols.sources().HostPath(at.path) + ":" +
                   std::to_string(at.line) + ":" + std::to_string(at.col) +
                   ": this \"" + spelled +
                   "\" cannot be resolved and may be one more reference, "
                   "which the rename would leave as it is";
    return plan;
  }
  const std::vector<TSymbolPlace> places =
      ReferencesOf(index, d, symbols.units());
  std::vector<TRenameConflict> conflicts =
      CheckRename(index, d, new_name, symbols.units());
  // Trying the change out forgot every answer.
  symbols.Unsettle();
  if (!conflicts.empty()) {
    TRenameConflict& first = conflicts.front();
    for (TSymbolPlace* p : {&first.place, &first.other}) {
      if (!p->path.empty()) p->path = symbols.sources().HostPath(p->path);
    }
    plan.failure = DescribeConflict(first, new_name);
    // The name's own faults are about the name, not a place.
    const TSymbolPlace& at = first.place;
    const bool about_name =
        first.kind == TRenameConflict::TKind::kInvalidName ||
        first.kind == TRenameConflict::TKind::kReservedWord;
    if (!about_name && !at.path.empty()) {
      plan.failure = at.path + ":" + std::to_string(at.line) + ":" +
                     std::to_string(at.col) + ": " + plan.failure;
    }
    return plan;
  }
  for (const TSymbolPlace& p : places)
    plan.edits.push_back({p.path, p.offset, p.offset + p.length, new_name});
  return plan;
}

}  // namespace tarnwick
