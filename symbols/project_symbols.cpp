#include "symbols/project_symbols.h"

#include <set>

#include "pascal/modes.h"
#include "symbols/index_ahead.h"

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

// Makes the units `walk` found stand for what it found them as: their
// files, or for those it found only compiled, their compiled files.
void PlaceWalk(const TWalkResult& walk, TFinderSources* sources) {
  for (const TWalkUnit& unit : walk.units) sources->Place(unit.name, unit.path);
  for (const TCompiledUnit& unit : walk.compiled)
    sources->PlaceCompiled(unit.name, unit.path);
}

// A helper's own way to the project's files: a file system, a finder over
// it made as the project's was, the runtime's sources, and sources that
// find and read units as the index's do.
class TProjectAheadSources : public TAheadSources {
 public:
  TProjectAheadSources(std::unique_ptr<TFileSystem> fs,
                       const TExactProject& project,
                       std::shared_ptr<TFpMakeScripts> scripts)
      : fs_(std::move(fs)),
        finder_(*fs_, project.config, project.finder->project_dir(),
                project.finder->rules()),
        runtime_(*fs_, RuntimeSettingsOf(project), std::move(scripts)),
        sources_(finder_, project.target.defines, ProjectDialect(project),
                 &runtime_) {
    PlaceWalk(project.walk, &sources_);
  }
  TUnitSources& sources() override { return sources_; }

 private:
  std::unique_ptr<TFileSystem> fs_;
  TUnitFinder finder_;
  TRuntimeSources runtime_;
  TFinderSources sources_;
};

// The units outside the walk that the walk's units use, in the order they
// are first used, and those every unit uses: what the index reads up to
// their implementations when it resolves the walk's units. Not those the
// walk found nowhere: looking for them in the runtime's sources reads
// every package's build script, which the helper would do for nothing
// when none holds them, and the index does anyway.
std::vector<std::string> UsedOutside(const TWalkResult& walk) {
  std::set<std::string> seen(walk.missing.begin(), walk.missing.end());
  for (const TWalkUnit& unit : walk.units) seen.insert(unit.name);
  std::vector<std::string> names;
  for (const char* always : {"SYSTEM", "OBJPAS"}) {
    if (seen.insert(always).second) names.push_back(always);
  }
  for (const TWalkUnit& unit : walk.units) {
    for (const auto* clause :
         {&unit.interface_uses, &unit.implementation_uses}) {
      for (const TUsesEntry& entry : *clause) {
        if (seen.insert(entry.name).second) names.push_back(entry.name);
      }
    }
  }
  return names;
}

// Fewer units than this are read on one thread: starting a helper, whose
// finder lists the folders anew, would cost more than it saves.
constexpr size_t kUnitsWorthHelpers = 8;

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
                                 bool lazy, TFileSystemMaker helper_fs)
    : project_(project),
      helper_fs_(std::move(helper_fs)),
      runtime_(project.finder->file_system(), RuntimeSettingsOf(project)),
      sources_(*project.finder, project.target.defines, ProjectDialect(project),
               &runtime_),
      index_(sources_, warn, cache),
      cache_(cache) {
  PlaceWalk(project.walk, &sources_);
  for (const TWalkUnit& unit : project.walk.units)
    walk_paths_.push_back(unit.path);
  if (!lazy) units();
}

const std::vector<uint32_t>& TProjectSymbols::units() {
  if (!walk_paths_.empty()) {
    // Read whole in the walk's order, as an eager index reads them; a few
    // of the cache's readings tell whether helpers are worth it, rather
    // than a look at every one before taking it.
    ReadAhead();
    ReadAll(walk_paths_, {}, &units_);
    walk_paths_.clear();
  }
  return units_;
}

void TProjectSymbols::ReadAll(const std::vector<std::string>& paths,
                              std::vector<std::string> fresh,
                              std::vector<uint32_t>* read) {
  if (!ahead_) StartHelpers(std::move(fresh));
  for (const std::string& path : paths) {
    const uint32_t u = index_.LoadFile(path);
    if (u != kNone) read->push_back(u);
  }
}

void TProjectSymbols::ReadAhead() {
  if (ahead_ || walk_paths_.empty() || !helper_fs_) return;
  // A cache that holds most of a few units' readings holds most: an edit
  // changes one or two files. Asking it about every unit would cost what
  // taking them from it costs.
  if (cache_ != nullptr && cache_->keeps()) {
    const size_t n = walk_paths_.size();
    int held = 0;
    for (const size_t i : {size_t{0}, n / 2, n - 1})
      held += cache_->Holds(sources_, walk_paths_[i]) ? 1 : 0;
    if (held >= 2) return;
  }
  StartHelpers(walk_paths_);
}

void TProjectSymbols::StartHelpers(std::vector<std::string> fresh) {
  // Only units read as the project's are the helpers' to read whole; a
  // runtime's unit reads with its build's symbols.
  std::erase_if(fresh, [this](const std::string& path) {
    return !sources_.ReadsAsProject(path);
  });
  if (!helper_fs_ || fresh.size() < kUnitsWorthHelpers) return;
  const TAheadSourcesMaker make = [this]() -> std::unique_ptr<TAheadSources> {
    std::unique_ptr<TFileSystem> fs = helper_fs_();
    if (!fs) return nullptr;
    // The package scripts are read once, by whichever thread comes first.
    return std::make_unique<TProjectAheadSources>(std::move(fs), project_,
                                                  runtime_.scripts());
  };
  // The units they use come next: resolving names reads them. The
  // helpers stay until this object goes, which stops them.
  ahead_ =
      std::make_unique<TIndexAhead>(fresh, UsedOutside(project_.walk), make,
                                    TIndexAhead::HelpersForMachine(), cache_);
  index_.SetAhead(ahead_.get());
}

TProjectSymbols::~TProjectSymbols() { StopReadingAhead(); }

void TProjectSymbols::StopReadingAhead() {
  index_.SetAhead(nullptr);
  ahead_.reset();
}

std::vector<uint32_t> TProjectSymbols::UnitsFor(TDeclRef d) {
  d = index_.Canonical(d);
  if (!d.valid() || cache_ == nullptr || walk_paths_.empty()) return units();
  const TDecl& decl = index_.unit(d.unit).decls[d.decl];
  if (decl.kind == TDeclKind::kUnit || decl.kind == TDeclKind::kNamespace)
    return units();
  const std::string text(index_.names().Text(decl.name));
  std::vector<std::string> paths, fresh;
  for (const std::string& path : walk_paths_) {
    const int spells = cache_->Spells(sources_, path, text);
    if (spells == 0) continue;
    paths.push_back(path);
    if (spells < 0) fresh.push_back(path);
  }
  std::vector<uint32_t> found;
  ReadAll(paths, std::move(fresh), &found);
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
