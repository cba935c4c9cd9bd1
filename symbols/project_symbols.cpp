#include "symbols/project_symbols.h"

namespace tarnwick {

std::string ProjectMode(const TExactProject& project) {
  std::string mode = project.config.mode;
  for (char& c : mode) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  if (!mode.empty()) return mode;
  return project.target.dialect.free_pascal ? "FPC" : "DELPHI";
}

TProjectSymbols::TProjectSymbols(TExactProject& project,
                                 const TWarningSink& warn)
    : sources_(*project.finder, project.target.defines, project.target.dialect,
               ProjectMode(project)),
      index_(sources_, warn) {
  for (const TWalkUnit& unit : project.walk.units)
    sources_.Place(unit.name, unit.path);
  for (const TWalkUnit& unit : project.walk.units) {
    const uint32_t u = index_.LoadFile(unit.path);
    if (u != kNone) units_.push_back(u);
  }
}

}  // namespace tarnwick
