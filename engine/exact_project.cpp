#include "engine/exact_project.h"

#include <algorithm>

#include "pascal/lexer.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// The walk's root: the main file's name up to its first dot, upper case,
// as the add-in names a project.
std::string RootUnitOf(const std::string& main_source) {
  std::string_view file = FileNameOf(main_source);
  size_t dot = file.find('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return UpperAscii(file);
}

// A unit file's name without its extension, upper case: dotted unit names
// keep their dots.
std::string UnitNameOf(const std::string& path) {
  std::string_view file = FileNameOf(path);
  size_t dot = file.rfind('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return UpperAscii(file);
}

}  // namespace

bool OpenExactProject(TFileSystem& fs, const TExactRequest& request,
                      const TWarningSink& warn, TExactProject* project,
                      TExactFailure* failure, const TWalkOptions& walk) {
  using TKind = TExactFailure::TKind;
  *project = TExactProject{};
  project->project_file = request.project;
  std::string error;
  if (!MakeTarget(request.target, &project->target, &error)) {
    *failure = {TKind::kBadTarget, error};
    return false;
  }
  std::string detail;
  switch (ReadProjectSettings(fs, request.project, request.choices,
                              &project->config, warn, &detail)) {
    case TProjectReadStatus::kRead:
      break;
    case TProjectReadStatus::kUnreadable:
      *failure = {TKind::kUnreadableProject, detail};
      return false;
    case TProjectReadStatus::kMalformed:
      *failure = {TKind::kMalformedProject, detail};
      return false;
    case TProjectReadStatus::kNoMainSource:
      *failure = {TKind::kNoMainSource, detail};
      return false;
  }
  TDefines& defines = project->target.defines;
  for (const TSymbolChange& change : project->config.symbols) {
    if (change.define) {
      defines.Define(change.name, change.value);
    } else {
      defines.Undefine(change.name);
    }
  }
  for (const TSymbolChange& change : request.symbols) {
    if (change.define) {
      defines.Define(change.name, change.value);
    } else {
      defines.Undefine(change.name);
    }
  }
  const std::string& main = project->config.main_source;
  // Relative paths and the compiler's working folder mean the project's
  // folder, as in an IDE that has opened the project.
  project->finder = std::make_unique<TUnitFinder>(
      fs, project->config, FolderOf(request.project),
      LookupRulesOf(project->target.name));
  std::vector<TWalkRoot> roots = {{main, RootUnitOf(main)}};
  for (const std::string& unit : project->config.roots)
    roots.push_back({unit, UnitNameOf(unit)});
  project->walk = WalkProject(*project->finder, roots, defines,
                              project->target.dialect, warn, walk);
  for (size_t i = 0; i < project->walk.units.size(); ++i)
    project->sorted.push_back(i);
  std::sort(project->sorted.begin(), project->sorted.end(),
            [&](size_t a, size_t b) {
              return project->walk.units[a].name < project->walk.units[b].name;
            });
  return true;
}

}  // namespace tarnwick
