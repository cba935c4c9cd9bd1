#include "symbols/project_symbols.h"

#include "pascal/modes.h"

namespace tarnwick {

TDialect ProjectDialect(const TExactProject& project) {
  TDialect dialect = project.target.dialect;
  // -M and the project file's mode, over the target's default.
  if (dialect.free_pascal && !project.config.mode.empty())
    SetCompilerMode(project.config.mode, &dialect, nullptr);
  return dialect;
}

TProjectSymbols::TProjectSymbols(TExactProject& project,
                                 const TWarningSink& warn, TUnitCache* cache)
    : runtime_(project.finder->file_system(), RuntimeSettingsOf(project)),
      sources_(*project.finder, project.target.defines, ProjectDialect(project),
               &runtime_),
      index_(sources_, warn, cache) {
  for (const TWalkUnit& unit : project.walk.units)
    sources_.Place(unit.name, unit.path);
  for (const TWalkUnit& unit : project.walk.units) {
    const uint32_t u = index_.LoadFile(unit.path);
    if (u != kNone) units_.push_back(u);
  }
}

}  // namespace tarnwick
