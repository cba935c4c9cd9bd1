#include "engine/exact_project.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "engine/folder_prefetch.h"
#include "engine/scan_ahead.h"
#include "engine/settings_cache.h"
#include "pascal/lexer.h"
#include "pascal/modes.h"
#include "platform/progress.h"
#include "project/paths.h"
#include "project/process_environment.h"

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

// Free Pascal's source tree: the one asked for, else $FPCDIR's, else
// Debian's for the compiler's version, when it holds an rtl folder.
std::string FpcSourceTree(TFileSystem& fs, const TExactRequest& request,
                          const TTarget& target, const TWarningSink& warn) {
  auto holds_rtl = [&](const std::string& dir) {
    return !dir.empty() && fs.FolderExists(JoinPath(dir, "rtl"));
  };
  if (!request.fpc_source.empty()) {
    if (holds_rtl(request.fpc_source)) return request.fpc_source;
    if (warn) {
      warn("", 0,
           "no Free Pascal sources in " + fs.ToHostPath(request.fpc_source) +
               " (it has no rtl folder)");
    }
    return "";
  }
  const TProcessEnvironment& env = request.choices.environment != nullptr
                                       ? *request.choices.environment
                                       : ProcessEnvironment();
  std::string dir;
  if (env.Get("FPCDIR", &dir) && !dir.empty()) {
    dir = fs.FromHostPath(dir);
    if (holds_rtl(dir)) return dir;
  }
  if (target.version.empty()) return "";
  dir = fs.FromHostPath("/usr/share/fpcsrc/" + target.version);
  return holds_rtl(dir) ? dir : "";
}

}  // namespace

// The options that change how fpc reads sources from the start: the mode
// (-M, -S2, -Sd, -So) with its symbol, the mode switches (-M<switch>,
// -Sx), macros (-Sm) and the letter switches (-Sh, -Cr).
void ApplyReadingOptions(const TProjectConfig& config, TDialect* dialect,
                         TDefines* defines, const TWarningSink& warn) {
  if (!dialect->free_pascal) return;
  if (!config.mode.empty()) SetCompilerMode(config.mode, dialect, defines);
  for (const std::string& option : config.mode_switches) {
    std::string name = option;
    bool on = true;
    if (!name.empty() && (name.back() == '-' || name.back() == '+')) {
      on = name.back() == '+';
      name.pop_back();
    }
    if (!SetModeSwitch(name, on, dialect, defines) && warn)
      warn("", 0, "illegal parameter: -M" + option);
  }
  dialect->macros = config.macros;
  for (const auto& [letter, on] : config.switches)
    dialect->switches[letter] = on;
}

TCompilerInfo CompilerInfoOf(TFileSystem& fs, const TTarget& target) {
  TCompilerInfo info;
  info.fpc = target.IsFreePascal();
  info.os = target.os;
  info.cpu = target.cpu;
  info.version = target.version;
  info.full_version = target.full_version;
  info.date = target.date;
  info.subarch = target.subarch;
  info.abi = target.abi;
  if (!target.compiler_folder.empty())
    info.compiler_dir = fs.FromHostPath(target.compiler_folder);
  for (const auto& [name, value] : target.defines.Sorted()) {
    std::string symbol(name);
    if (!target.late_symbols.count(symbol))
      info.symbols.push_back(std::move(symbol));
  }
  return info;
}

bool OpenExactProject(TFileSystem& fs, const TExactRequest& request,
                      const TWarningSink& warn, TExactProject* project,
                      TExactFailure* failure, const TWalkOptions& walk) {
  using TKind = TExactFailure::TKind;
  // The project's files and folders are read many times over (each .lpk
  // names the same system folders): checked once for the whole opening.
  TSteadyRun steady;
  *project = TExactProject{};
  project->project_file = request.project;
  // The target decides how the settings are read (fpc.cfg, its macros),
  // and the settings may choose another target (-T, -P, a Lazarus
  // project's TargetOS): read again for the target chosen, until the two
  // agree. Only the last reading's warnings are given.
  TTargetChoice choice;
  std::unique_ptr<TFolderPrefetch> prefetch;
  std::vector<std::tuple<std::string, int, std::string>> warnings;
  for (int round = 0;; ++round) {
    std::string error, target_warning;
    if (!MakeTarget(request.target, choice, &project->target, &error,
                    &target_warning)) {
      *failure = {TKind::kBadTarget, error};
      return false;
    }
    warnings.clear();
    if (!target_warning.empty()) warnings.emplace_back("", 0, target_warning);
    TProjectChoices choices = request.choices;
    choices.compiler = CompilerInfoOf(fs, project->target);
    project->config = TProjectConfig{};
    std::string detail;
    const TWarningSink note = [&](const std::string& path, int line,
                                  const std::string& text) {
      warnings.emplace_back(path, line, text);
    };
    // fpc.cfg's folders are most of the search path: listed while the
    // project's own files are read, they cost the walk nothing. A reading
    // from the cache is over before they could be listed, and its walk
    // may need no listing at all.
    const auto list_ahead = [&] {
      if (prefetch || !request.read_ahead || !project->target.IsFreePascal())
        return;
      if (std::unique_ptr<TFileSystem> own = request.read_ahead()) {
        prefetch = std::make_unique<TFolderPrefetch>(
            std::move(own), [&request, choices](TFileSystem& ahead_fs) {
              return ConfigFileFolders(ahead_fs, request.project, choices);
            });
      }
    };
    TProjectReadStatus status;
    if (request.settings_cache != nullptr) {
      status = request.settings_cache->Read(request.project, choices,
                                            &project->config, note, &detail,
                                            list_ahead);
    } else {
      list_ahead();
      status = ReadProjectSettings(fs, request.project, choices,
                                   &project->config, note, &detail);
    }
    if (status != TProjectReadStatus::kRead) {
      for (const auto& [path, line, text] : warnings) {
        if (warn) warn(path, line, text);
      }
      *failure = {
          status == TProjectReadStatus::kUnreadable  ? TKind::kUnreadableProject
          : status == TProjectReadStatus::kMalformed ? TKind::kMalformedProject
                                                     : TKind::kNoMainSource,
          detail};
      return false;
    }
    const TTargetChoice wanted{project->config.target_os,
                               project->config.target_cpu};
    if (!project->target.IsFreePascal() || wanted == choice || round >= 2)
      break;
    choice = wanted;
  }
  for (const auto& [path, line, text] : warnings) {
    if (warn) warn(path, line, text);
  }
  TDefines& defines = project->target.defines;
  const TDefines predefined = defines;
  project->runtime_defines = defines;
  project->runtime_dialect = project->target.dialect;
  if (project->target.IsFreePascal())
    project->fpc_source = FpcSourceTree(fs, request, project->target, warn);
  for (const TSymbolChange& change : project->config.symbols) {
    if (change.define) {
      defines.Define(change.name, change.value);
    } else {
      defines.Undefine(change.name);
    }
  }
  // What fpc defines after the options wins over them; the link type only
  // when the options chose none.
  for (const std::string& symbol : project->target.late_symbols) {
    if (project->config.link_type_chosen && symbol.starts_with("FPC_LINK_"))
      continue;
    defines.Define(symbol, *predefined.Value(symbol));
  }
  for (const TSymbolChange& change : request.symbols) {
    if (change.define) {
      defines.Define(change.name, change.value);
    } else {
      defines.Undefine(change.name);
    }
  }
  ApplyReadingOptions(project->config, &project->target.dialect, &defines,
                      warn);
  const std::string& main = project->config.main_source;
  // Relative paths and the compiler's working folder mean the project's
  // folder, as in an IDE that has opened the project.
  const bool folder_only = main.empty() && project->config.roots.empty();
  const std::string project_dir = folder_only
                                      ? AbsolutePath(".", request.project)
                                      : FolderOf(request.project);
  const TLookupRules rules = LookupRulesOf(project->target.name);
  project->finder =
      std::make_unique<TUnitFinder>(fs, project->config, project_dir, rules);
  project->finder->UsePrefetch(prefetch.get());
  if (!folder_only) {
    std::vector<TWalkRoot> roots = {{main, RootUnitOf(main)}};
    for (const std::string& unit : project->config.roots)
      roots.push_back({unit, UnitNameOf(unit)});
    std::unique_ptr<TScanAhead> ahead;
    TWalkOptions options = walk;
    if (request.read_ahead && !walk.on_read && !walk.non_code) {
      if (std::unique_ptr<TFileSystem> own = request.read_ahead()) {
        auto finder = std::make_unique<TUnitFinder>(*own, project->config,
                                                    project_dir, rules);
        ahead = std::make_unique<TScanAhead>(std::move(own), std::move(finder),
                                             defines, project->target.dialect);
        options.ahead = ahead.get();
      }
    }
    project->walk = WalkProject(*project->finder, roots, defines,
                                project->target.dialect, warn, options);
    if (ahead) {
      ahead->Stop();
      // Its include lookups, and the folders they looked into, are the
      // walk's as well, for whoever keeps the lookups. A helper that never
      // started made none.
      if (ahead->started()) project->finder->AdoptLookups(ahead->finder());
    }
  }
  project->finder->UsePrefetch(nullptr);
  prefetch.reset();
  for (size_t i = 0; i < project->walk.units.size(); ++i)
    project->sorted.push_back(i);
  std::sort(project->sorted.begin(), project->sorted.end(),
            [&](size_t a, size_t b) {
              return project->walk.units[a].name < project->walk.units[b].name;
            });
  return true;
}

}  // namespace tarnwick
