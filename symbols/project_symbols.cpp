#include "symbols/project_symbols.h"

#include "pascal/modes.h"

namespace tarnwick {

namespace {

// Paths compared as the index keys them: letters in either case.
bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

TDialect ProjectDialect(const TExactProject& project) {
  TDialect dialect = project.target.dialect;
  // -M and the project file's mode, over the target's default.
  if (dialect.free_pascal && !project.config.mode.empty())
    SetCompilerMode(project.config.mode, &dialect, nullptr);
  return dialect;
}

TProjectSymbols::TProjectSymbols(TExactProject& project,
                                 const TWarningSink& warn, TUnitCache* cache,
                                 bool lazy)
    : runtime_(project.finder->file_system(), RuntimeSettingsOf(project)),
      sources_(*project.finder, project.target.defines, ProjectDialect(project),
               &runtime_),
      index_(sources_, warn, cache),
      cache_(cache) {
  for (const TWalkUnit& unit : project.walk.units)
    sources_.Place(unit.name, unit.path);
  for (const TWalkUnit& unit : project.walk.units)
    walk_paths_.push_back(unit.path);
  if (!lazy) units();
}

const std::vector<uint32_t>& TProjectSymbols::units() {
  if (!walk_paths_.empty()) {
    // Read whole in the walk's order, as an eager index reads them.
    for (const std::string& path : walk_paths_) {
      const uint32_t u = index_.LoadFile(path);
      if (u != kNone) units_.push_back(u);
    }
    walk_paths_.clear();
  }
  return units_;
}

std::vector<uint32_t> TProjectSymbols::UnitsFor(TDeclRef d) {
  d = index_.Canonical(d);
  if (!d.valid() || cache_ == nullptr || walk_paths_.empty()) return units();
  const TDecl& decl = index_.unit(d.unit).decls[d.decl];
  if (decl.kind == TDeclKind::kUnit || decl.kind == TDeclKind::kNamespace)
    return units();
  const std::string text(index_.names().Text(decl.name));
  std::vector<uint32_t> found;
  for (const std::string& path : walk_paths_) {
    if (cache_->Spells(sources_, path, text) == 0) continue;
    const uint32_t u = index_.LoadFile(path);
    if (u != kNone) found.push_back(u);
  }
  return found;
}

void TProjectSymbols::ReadFor(const std::string& path) {
  bool found = false;
  for (const std::string& p : walk_paths_) {
    if (SamePath(p, path)) {
      index_.LoadFile(p);
      found = true;
    }
  }
  if (!found) units();
}

}  // namespace tarnwick
