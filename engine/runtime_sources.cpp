/*
 * Finds the Pascal source behind a runtime unit and the way to read it. FindSource first asks the
 * Lazarus packages through FromLazarus, then the Free Pascal tree: ReadRtl and FromRtl for the
 * RTL, FromPackage and FromAnyPackage for fpmake packages. Each hit goes through Found, which
 * records the path in owned_ with the index of a TBuild made by MakeBuild or PackageBuild.
 * ReadingOf and Open later look that index up to get the build's include finder, symbols and mode.
 * The RTL Makefiles and each package's fpmake.pp literals are read at most once per object.
 */
#include "engine/runtime_sources.h"

#include "engine/exact_project.h"
#include "project/fpc_options.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// ASCII-only: bytes outside A-Z pass through unchanged, so unit names compare by their Latin
// letters alone.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Upper-case forms key owned_ and FolderKey, so path lookups ignore letter case.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// A folder as a key: upper case, without a trailing separator.
std::string FolderKey(std::string_view folder) {
  // Every trailing separator goes, so "Z:\\laz\\lcl\\" and "z:/laz/lcl" give the same key,
  // "Z:\\LAZ\\LCL" and "Z:/LAZ/LCL" aside from the inner separator.
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
    folder.remove_suffix(1);
  return Upper(folder);
}

// A path of a make or fpmake file ("../inc", "src/$(OS)") from `base`.
std::string FromFolder(const std::string& base, std::string path) {
  // Make and fpmake write '/', so it becomes '\\' before AbsolutePath resolves the path against
  // base; an empty path means base itself.
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path.empty() ? base : AbsolutePath(path, base);
}

// Drops only the last extension: "src/FpMixed.pp" gives "FpMixed", "a.b.pp" gives "a.b", and a
// name without a dot comes back whole.
std::string_view StemOf(std::string_view file) {
  file = FileNameOf(file);
  const size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? file : file.substr(0, dot);
}

bool HasExtension(std::string_view file) {
  file = FileNameOf(file);
  return file.find('.') != std::string_view::npos;
}

}  // namespace

// Copies the target's symbols and dialect, not the project's own, since those are what the runtime
// units were built with.
TRuntimeSettings RuntimeSettingsOf(const TExactProject& project) {
  TRuntimeSettings settings;
  settings.fpc_source = project.fpc_source;
  settings.os = project.target.os;
  settings.cpu = project.target.cpu;
  settings.version = project.target.version;
  settings.defines = project.runtime_defines;
  settings.dialect = project.runtime_dialect;
  settings.packages = project.config.packages;
  return settings;
}

// One way of reading units: its folder, its unit and include finder, its frozen symbols and its
// mode; units whose options agree share one.
struct TRuntimeSources::TBuild {
  std::string dir;
  std::unique_ptr<TUnitFinder> finder;
  TDefines defines;
  TDialect dialect;
};

TRuntimeSources::TRuntimeSources(TFileSystem& fs, TRuntimeSettings settings,
                                 std::shared_ptr<TFpMakeScripts> scripts)
    : fs_(fs),
      index_(fs),
      settings_(std::move(settings)),
      scripts_(std::move(scripts)) {
  // Without shared scripts, this object gets a script cache of its own for the same tree and
  // target.
  if (!scripts_) {
    scripts_ = std::make_shared<TFpMakeScripts>(settings_.fpc_source,
                                                settings_.os, settings_.cpu);
  }
}

TRuntimeSources::~TRuntimeSources() = default;

// The caller's key joins the options, so a second unit with the same options gets the cached index
// and the options are parsed only once. Options apply as a command line run from dir, so relative
// -Fi and -Fu folders resolve against dir.
size_t TRuntimeSources::MakeBuild(const std::string& key,
                                  const std::string& dir,
                                  const std::vector<std::string>& options) {
  auto it = build_keys_.find(key);
  if (it != build_keys_.end()) return it->second;
  TFpcOptions fpc(fs_, TWarningSink());
  for (const std::string& option : options) {
    // fpc's -I is -Fi.
    const std::string text =
        option.starts_with("-I") ? "-Fi" + option.substr(2) : option;
    // Warnings from these options go to a default TWarningSink.
    fpc.Apply(text, TOptionOrigin::kCommandLine, dir);
  }
  TProjectConfig config;
  fpc.Finish(&config);
  const size_t build = AddBuild(dir, config);
  build_keys_[key] = build;
  return build;
}

// Builds live behind unique_ptr and builds_ only grows, so the finder and symbol pointers that
// ReadingOf hands out stay valid as more builds are added.
size_t TRuntimeSources::AddBuild(const std::string& dir,
                                 const TProjectConfig& config) {
  auto build = std::make_unique<TBuild>();
  build->dir = dir;
  build->defines = settings_.defines;
  // Changes apply in order, so a later -d or -u of the same name wins.
  for (const TSymbolChange& change : config.symbols) {
    if (change.define) {
      build->defines.Define(change.name, change.value);
    } else {
      build->defines.Undefine(change.name);
    }
  }
  build->dialect = settings_.dialect;
  ApplyReadingOptions(config, &build->dialect, &build->defines, {});
  // Each unit's reading starts from a copy: frozen, the copies share.
  build->defines.Freeze();
  build->finder = std::make_unique<TUnitFinder>(fs_, config, dir,
                                                TLookupRules::kFreePascal);
  builds_.push_back(std::move(build));
  // The returned number is the build's position in builds_, the value owned_ stores.
  return builds_.size() - 1;
}

// One build per required Lazarus package, cached by its index in settings_.packages; the index
// must be within that vector, because operator[] does not check it.
size_t TRuntimeSources::PackageBuild(size_t package) {
  auto it = package_builds_.find(package);
  if (it != package_builds_.end()) return it->second;
  const TPackageBuild& p = settings_.packages[package];
  const size_t build = AddBuild(p.dir, p.config);
  package_builds_[package] = build;
  return build;
}

std::string TRuntimeSources::Found(const std::string& path, size_t build) {
  // An empty path means the search failed, so nothing is recorded and callers can pass that result
  // straight through.
  if (path.empty()) return path;
  // emplace keeps the first build if the same path is found again under another build.
  owned_.emplace(Upper(path), build);
  return path;
}

std::string TRuntimeSources::FindSource(std::string_view name,
                                        const std::string& compiled) {
  const std::string lower = Lower(name);
  if (!compiled.empty()) {
    const std::string folder = FolderOf(compiled);
    std::string found = FromLazarus(name, folder);
    // Without a Free Pascal tree, the Lazarus result is final, even when it is empty.
    if (!found.empty() || settings_.fpc_source.empty()) return found;
    const std::string package = Lower(FileNameOf(folder));
    return package == "rtl" ? FromRtl(lower, false)
                            : FromPackage(package, lower);
  }
  // A required Lazarus package that does not come compiled is compiled
  // by lazbuild before the project, from its own files: a unit found
  // there is that one. The runtime's trees come after, a guess by name.
  std::string found = FromLazarus(name, "");
  if (!found.empty() || settings_.fpc_source.empty()) return found;
  // listed_only: the RTL answers only for units its Makefile lists, and otherwise the packages are
  // tried.
  found = FromRtl(lower, true);
  if (found.empty()) found = FromAnyPackage(lower);
  return found;
}

bool TRuntimeSources::Owns(const std::string& path) const {
  return owned_.count(Upper(path)) != 0;
}

bool TRuntimeSources::ReadingOf(const std::string& path,
                                TBuildReading* reading) {
  // The same case-blind key as Found, so any spelling of the path matches.
  auto it = owned_.find(Upper(path));
  if (it == owned_.end()) return false;
  TBuild& build = *builds_[it->second];
  reading->includes = build.finder.get();
  reading->defines = &build.defines;
  reading->dialect = &build.dialect;
  return true;
}

std::unique_ptr<TPreprocessor> TRuntimeSources::Open(const std::string& path,
                                                     std::string contents,
                                                     const TWarningSink& warn) {
  TBuildReading reading;
  if (!ReadingOf(path, &reading)) return nullptr;
  // The finder is reset to this unit before the preprocessor uses it for includes.
  reading.includes->StartUnit(path);
  return std::make_unique<TPreprocessor>(path, std::move(contents),
                                         *reading.defines, *reading.dialect,
                                         reading.includes, warn);
}

bool TRuntimeSources::ReadRtl() {
  // A failed first try is remembered too: rtl_ stays null and every later call returns false
  // without reading again.
  if (rtl_tried_) return rtl_ != nullptr;
  rtl_tried_ = true;
  const TMakeTarget target{settings_.os, settings_.cpu, settings_.version};
  const std::string rtl = JoinPath(settings_.fpc_source, "rtl");
  std::string text;
  // Without rtl/Makefile.fpc, or without a dirs entry, the folder is named after the OS itself,
  // e.g. "linux".
  std::string dir = settings_.os;
  // rtl/Makefile.fpc names each system's folder (dirs_win64=win64,
  // dirs_iphonesim=darwin).
  if (fs_.ReadFile(JoinPath(rtl, "Makefile.fpc"), &text)) {
    const std::vector<std::string> dirs =
        TFpcMakefile(text, target).Words("target", "dirs");
    // The last word of the list wins.
    if (!dirs.empty()) dir = dirs.back();
  }
  rtl_dir_ = FromFolder(rtl, dir);
  // Without the OS folder's own Makefile, there is no RTL to search.
  if (!fs_.ReadFile(JoinPath(rtl_dir_, "Makefile.fpc"), &text)) return false;
  rtl_ = std::make_unique<TFpcMakefile>(text, target);
  // Both lists, lowered, make up the units a by-name lookup accepts from the RTL.
  for (const char* key : {"units", "implicitunits"}) {
    for (const std::string& unit : rtl_->Words("target", key))
      rtl_units_.insert(Lower(unit));
  }
  return true;
}

std::string TRuntimeSources::FindInFolders(
    const std::vector<std::string>& folders, const std::string& name,
    bool pp_first) {
  // A name that already has an extension is looked up as given, folder by folder.
  if (HasExtension(name)) {
    for (const std::string& folder : folders) {
      std::string found = index_.FindFile(folder, name, false);
      if (!found.empty()) return found;
    }
    return "";
  }
  for (const char* ext : {".pp", ".pas"}) {
    for (const std::string& folder : folders) {
      std::string found = index_.FindFile(folder, name + ext, false);
      if (!found.empty()) return found;
    }
    if (!pp_first) break;
  }
  return "";
}

std::string TRuntimeSources::FromRtl(const std::string& lower,
                                     bool listed_only) {
  if (!ReadRtl()) return "";
  // The Makefile's common options come first, and the rule's options follow them.
  std::vector<std::string> options = rtl_->CommonOptions();
  const std::string common_key = "rtl";
  // An explicit rule gives both the source and the options. The key "rtl" plus those options lets
  // units with identical rules share one build.
  if (const TMakeRule* rule = rtl_->RuleFor(lower)) {
    std::string key = common_key;
    for (const std::string& o : rule->options) {
      options.push_back(o);
      key += " " + o;
    }
    const std::string path =
        FindInFolders({rtl_dir_}, FromFolder(rtl_dir_, rule->source), true);
    // MakeBuild runs even when the file is missing; Found then records nothing and returns "".
    return Found(path, MakeBuild(key, rtl_dir_, options));
  }
  if (listed_only && !rtl_units_.count(lower)) return "";
  std::vector<std::string> folders = {rtl_dir_};
  std::string key = common_key;
  const std::vector<std::string> build_units =
      rtl_->Words("install", "buildunit");
  const std::vector<std::string> implicit =
      rtl_->Words("target", "implicitunits");
  bool is_implicit = false;
  // Matched case-blind against every implicit unit.
  for (const std::string& u : implicit) is_implicit |= Lower(u) == lower;
  // An implicit unit is built by the first build unit's rule: its -Fu folders are searched, and
  // its options become this unit's.
  if (is_implicit && !build_units.empty()) {
    if (const TMakeRule* rule = rtl_->RuleFor(build_units.front())) {
      for (const std::string& o : rule->options) {
        if (o.starts_with("-Fu"))
          folders.push_back(FromFolder(rtl_dir_, o.substr(3)));
        options.push_back(o);
        key += " " + o;
      }
    }
  }
  // Make's pattern rule: the Makefile's folder, then the folders SourceFolders gives.
  for (const std::string& folder : rtl_->SourceFolders())
    folders.push_back(FromFolder(rtl_dir_, folder));
  const std::string path = FindInFolders(folders, lower, true);
  return Found(path, MakeBuild(key, rtl_dir_, options));
}

const std::vector<TFpMakePackage>* TRuntimeSources::Script(
    const std::string& folder) {
  // The shared cache reads each folder's script through this object's file system and hands back
  // its packages.
  return &scripts_->Script(fs_, folder);
}

std::string TRuntimeSources::FromPackage(const std::string& folder,
                                         const std::string& lower) {
  const std::vector<TFpMakePackage>* script = Script(folder);
  const std::string dir =
      JoinPath(JoinPath(settings_.fpc_source, "packages"), folder);
  // Each package and unit is tried in order, and the first unit whose stem matches case-blind and
  // whose file exists wins. A listed but missing file moves the search on to the next unit.
  for (const TFpMakePackage& p : *script) {
    for (const TFpMakeUnit& u : p.units) {
      if (Lower(StemOf(u.file)) != lower) continue;
      std::string path;
      // A unit file with folders in it is taken from the package folder; a bare name is looked up
      // through the package's source path.
      if (u.file.find_first_of("/\\") != std::string::npos) {
        path = index_.FindFile(dir, FromFolder(dir, u.file), false);
      } else {
        std::vector<std::string> folders;
        for (const std::string& s : p.source_path)
          folders.push_back(FromFolder(dir, s));
        path = FindInFolders(folders, u.file, true);
      }
      if (path.empty()) continue;
      std::vector<std::string> options;
      // The order is fpmake's: the unit's include path, then the package's, then its unit path,
      // then the package's options, then the unit's.
      for (const auto* list : {&u.include_path, &p.include_path}) {
        for (const std::string& inc : *list)
          options.push_back("-Fi" + FromFolder(dir, inc));
      }
      for (const std::string& unit_dir : p.unit_path)
        options.push_back("-Fu" + FromFolder(dir, unit_dir));
      options.insert(options.end(), p.options.begin(), p.options.end());
      options.insert(options.end(), u.options.begin(), u.options.end());
      std::string key = "package " + dir;
      for (const std::string& o : options) key += " " + o;
      return Found(path, MakeBuild(key, dir, options));
    }
  }
  return "";
}

std::string TRuntimeSources::FromAnyPackage(const std::string& lower) {
  const std::string packages = JoinPath(settings_.fpc_source, "packages");
  // Each package folder of the tree is tried in the order Subfolders lists them, and the first hit
  // wins.
  for (const std::string& folder : index_.Subfolders(packages)) {
    // Most scripts never name the unit: reading each as a script would
    // cost more than all the rest of a lookup.
    if (!scripts_->Read(folder)) {
      // added is true only on the first visit, so each fpmake.pp is read at most once. A failed
      // read leaves no literals and builds false, so that folder is skipped from then on.
      auto [known, added] = script_literals_.try_emplace(folder);
      TScriptLiterals& script = known->second;
      std::string text;
      if (added &&
          fs_.ReadFile(JoinPath(JoinPath(packages, folder), "fpmake.pp"),
                       &text)) {
        script.literals = FpMakeLiterals(text, &script.builds);
      }
      // A substring test: a literal that only contains the name still lets the folder through, and
      // FromPackage then decides exactly.
      if (!script.builds && script.literals.find(lower) == std::string::npos)
        continue;
    }
    std::string found = FromPackage(folder, lower);
    if (!found.empty()) return found;
  }
  return "";
}

std::string TRuntimeSources::FromLazarus(std::string_view name,
                                         const std::string& folder) {
  // An empty folder means no compiled file, and every required package is tried in order;
  // otherwise only the packages whose unit output folder matches it are tried.
  const std::string key = FolderKey(folder);
  for (size_t i = 0; i < settings_.packages.size(); ++i) {
    const TPackageBuild& p = settings_.packages[i];
    // A package with no output folder never matches a compiled file.
    if (!folder.empty() && (p.config.unit_output_dir.empty() ||
                            FolderKey(p.config.unit_output_dir) != key))
      continue;
    const size_t build = PackageBuild(i);
    TUnitFinder& finder = *builds_[build]->finder;
    // Resets the finder with no current unit, so the lookup runs through the package's unit path
    // alone.
    finder.StartUnit("");
    const TUnitLookup found = finder.FindUnit(name, "");
    // Only a source counts; a compiled-only hit in this package lets the next package try.
    if (found.kind == TUnitKind::kSource) return Found(found.path, build);
  }
  return "";
}

}  // namespace tarnwick
