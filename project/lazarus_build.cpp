/*
 * Works out fpc's command line for a Lazarus project or package, the way lazbuild does. The
 * constructor fills the global macros from the settings and the environment. BuildValues works out
 * each owner's build macro values from the packages it requires, the build matrix and its
 * Conditionals script, cached by owner file. Macros lays those values and the output folder over
 * the globals. CompilerOptions then gathers the owner's options and the usage options of every
 * required package. CompiledFirst reads uncompiled_, which only Macros fills.
 */
#include "project/lazarus_build.h"

#include <algorithm>
#include <functional>

#include "platform/upcase.h"
#include "project/lazarus_script.h"
#include "project/lazarus_target.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// Only ASCII letters are lowered; every other byte passes unchanged.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string AsFolder(std::string dir) {
  // Adds a backslash to a non-empty path that ends in neither separator. "" stays "", so an unset
  // folder never turns into a root.
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

void Merge(std::vector<std::string>* into,
           const std::vector<std::string>& more) {
  // Adds only paths not yet present, so each path keeps the place of its first appearance.
  for (const std::string& path : more) {
    if (std::find(into->begin(), into->end(), path) == into->end())
      into->push_back(path);
  }
}

// An option's value with what the <Conditionals> script added to it.
TLazText WithScript(const TLazText& value, const std::string& added,
                    const char* separator) {
  // With nothing added, the value comes back unchanged, line included. Otherwise "a;b" with "c"
  // and ";" gives "a;b;c", and an empty value with "c" gives "c", with no leading separator.
  if (added.empty()) return value;
  TLazText out = value;
  if (!out.text.empty()) out.text += separator;
  out.text += added;
  return out;
}

}  // namespace

// Bytes up to and including space, control characters too, separate arguments. A quote may open in
// the middle of an argument: a"b c"d gives one argument, "ab cd". An unterminated quote takes the
// rest of the text, and "" alone gives an empty argument. For example, -dA "x y" 'z' gives -dA, x
// y and z.
std::vector<std::string> SplitLazOptions(std::string_view text) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    if (i >= text.size()) break;
    std::string arg;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') {
      if (text[i] == '"' || text[i] == '\'') {
        const char quote = text[i++];
        while (i < text.size() && text[i] != quote) arg += text[i++];
        if (i < text.size()) ++i;
      } else {
        arg += text[i++];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

// globals_ answers names it does not hold from the process environment. The target is the
// settings' target, lower-cased, or else the host's.
TLazBuild::TLazBuild(TFileSystem& fs, const TProcessEnvironment& env,
                     TLazBuildSettings settings, const TWarningSink& warn)
    : fs_(fs),
      env_(env),
      settings_(std::move(settings)),
      warn_(warn),
      globals_(nullptr,
               [&env](std::string_view name, std::string* value) {
                 return env.Get(name, value);
               }),
      graph_(fs, settings_.lazarus_dir, settings_.user_links, globals_, warn) {
  const std::string os =
      settings_.target_os.empty() ? HostTargetOS() : Lower(settings_.target_os);
  const std::string cpu = settings_.target_cpu.empty()
                              ? HostTargetCPU()
                              : Lower(settings_.target_cpu);
  globals_.Set("TargetOS", os);
  globals_.Set("TargetCPU", cpu);
  globals_.Set("SrcOS", LazSrcOS(os));
  globals_.Set("SrcOS2", LazSrcOS2(os));
  globals_.Set("ExeExt", LazSrcOS(os) == "win" ? ".exe" : "");
  // The project's own choice of widget set holds for every package.
  std::string widgets = LazDefaultWidgetType(os);
  // When several matrix macros set LCLWidgetType for the project, the last one that fits wins.
  for (const TLazMatrixOption& o : settings_.matrix) {
    if (o.type == TLazMatrixOption::TType::kMacro &&
        SameText(o.macro_name, "LCLWidgetType") &&
        o.Fits("#project", settings_.mode)) {
      widgets = o.value;
    }
  }
  globals_.Set("LCLWidgetType", widgets);
  globals_.Set("BuildMode", settings_.mode);
  globals_.Set("IDEBuildOptions", "");
  if (!settings_.lazarus_dir.empty())
    globals_.Set("LazarusDir", AsFolder(settings_.lazarus_dir));
  if (!settings_.project_dir.empty())
    globals_.Set("ProjPath", AsFolder(settings_.project_dir));
  std::string home;
  // Home and ConfDir are set only with a non-empty HOME; without them, FallbackOutputDir gives "".
  if (env.Get("HOME", &home) && !home.empty()) {
    const std::string dir = LazAbsolutePath(fs, home, fs.FromHostPath("/"));
    globals_.Set("Home", AsFolder(dir));
    globals_.Set("ConfDir", AsFolder(JoinPath(dir, ".lazarus")));
  }
  // FPCVER is asked of the environment only when a value needs it. An empty version leaves the
  // macro undefined.
  globals_.SetLazy([&env](std::string_view upper, std::string* value) {
    if (upper != "FPCVER") return false;
    *value = env.FpcVersion();
    return !value->empty();
  });
}

TLazBuild::~TLazBuild() = default;

std::vector<const TLazPackage*> TLazBuild::Required(const TLazOwner& owner) {
  return graph_.Ordered(owner, owner.package != nullptr,
                        owner.skip_design_time);
}

// Each owner's values are made once and kept in values_. Only the macros a required package
// declares in build_macros are taken from it, and a later package in Ordered's order overwrites an
// earlier one.
TLazBuild::TValues TLazBuild::BuildValues(const TLazOwner& owner) {
  auto memo = values_.find(owner.file);
  if (memo != values_.end()) return memo->second;
  TValues values;
  // Packages that require each other get no values from each other.
  if (!computing_.insert(owner.file).second) return values;
  for (const TLazPackage* p : graph_.Ordered(owner, false, false)) {
    TValues theirs = BuildValues(LazOwnerOf(*p));
    for (const std::string& name : p->options.build_macros) {
      auto it = theirs.find(UpperCase(name));
      if (it != theirs.end()) values[it->first] = it->second;
    }
  }
  Override(owner, &values);
  const TLazText& script = owner.options->conditionals;
  if (!script.text.empty()) {
    TLazScriptVars vars;
    for (const auto& [name, value] : values)
      vars[name] = TLazScriptValue::String(value);
    TLazScriptHost host;
    // lazbuild's own platform; its widget set is nogui.
    host.ide_value = [](std::string_view name, std::string* value) {
      const std::string os = HostTargetOS();
      if (SameText(name, "OS")) {
        *value = os;
      } else if (SameText(name, "CPU")) {
        *value = HostTargetCPU();
      } else if (SameText(name, "SrcOS")) {
        *value = LazSrcOS(os);
      } else if (SameText(name, "SrcOS2")) {
        *value = LazSrcOS2(os);
      } else if (SameText(name, "LCLWidgetType")) {
        *value = "nogui";
      } else {
        return false;
      }
      return true;
    };
    host.env = [this](std::string_view name, std::string* value) {
      return env_.Get(name, value);
    };
    std::string error;
    int line = 0;
    if (!RunLazScript(script.text, &vars, host, &error, &line) && warn_) {
      warn_(owner.host_file, script.line > 0 ? script.line + line - 1 : 0,
            "conditionals not run to the end: " + error);
    }
    // The result is rebuilt from the script's variables, and any left with kind kNone are dropped.
    values.clear();
    for (const auto& [name, value] : vars) {
      if (value.kind != TLazScriptValue::TKind::kNone)
        values[name] = value.AsString();
    }
    // The project's choices still win over the script's.
    Override(owner, &values);
  }
  computing_.erase(owner.file);
  values_[owner.file] = values;
  return values;
}

// The build matrix's values for `owner`, then the defaults for what is
// still undefined.
void TLazBuild::Override(const TLazOwner& owner, TValues* values) {
  // Matrix macros that fit the owner's target and the active mode are applied in order, so the
  // last one that fits wins.
  for (const TLazMatrixOption& o : settings_.matrix) {
    if (o.type == TLazMatrixOption::TType::kMacro && !o.macro_name.empty() &&
        o.Fits(owner.target, settings_.mode)) {
      (*values)[UpperCase(o.macro_name)] = o.value;
    }
  }
  std::string value;
  // TargetOS and TargetCPU come from the globals only when neither the packages, the script nor
  // the matrix set them.
  for (const char* name : {"TargetOS", "TargetCPU"}) {
    if (!values->count(UpperCase(name)) && globals_.Get(name, &value))
      (*values)[UpperCase(name)] = value;
  }
  // emplace keeps an SRCOS or SRCOS2 already set; otherwise they are derived from the final
  // TARGETOS.
  values->emplace("SRCOS", LazSrcOS((*values)["TARGETOS"]));
  values->emplace("SRCOS2", LazSrcOS2((*values)["TARGETOS"]));
}

// The value the owner's build macros give `name` (upper case), or "".
std::string TLazBuild::Value(const TLazOwner& owner, const char* name) {
  // Goes through BuildValues, so after the first call the value comes from the cache; the map
  // itself is copied.
  TValues values = BuildValues(owner);
  auto it = values.find(name);
  return it == values.end() ? "" : it->second;
}

const TLazMacros& TLazBuild::Macros(const TLazOwner& owner) {
  // One macro set per owner file, made once. It lives behind a unique_ptr, so the reference
  // returned stays valid as macros_ grows.
  std::unique_ptr<TLazMacros>& slot = macros_[owner.file];
  if (slot) return *slot;
  slot = std::make_unique<TLazMacros>(&globals_);
  TLazMacros& macros = *slot;
  for (const auto& [name, value] : BuildValues(owner)) macros.Set(name, value);
  // The output folder, which the script and then the build matrix may
  // move.
  TLazText out = owner.options->output_directory;
  // A script's OUTPUTDIR replaces the owner's own folder, and its line is the start of the
  // Conditionals; a fitting kOutDir matrix entry then replaces both.
  const std::string scripted = Value(owner, "OUTPUTDIR");
  if (!scripted.empty()) out = {scripted, owner.options->conditionals.line};
  for (const TLazMatrixOption& o : settings_.matrix) {
    if (o.type == TLazMatrixOption::TType::kOutDir &&
        o.Fits(owner.target, settings_.mode)) {
      out = {o.value, o.line};
    }
  }
  const char* out_macro = owner.package != nullptr ? "PkgOutDir" : "ProjOutDir";
  if (owner.package != nullptr) {
    macros.Set("PkgDir", AsFolder(owner.dir));
    macros.Set("PkgName", owner.package->name);
  }
  // Expanded in its own macros: a value naming itself is caught there.
  macros.Set(out_macro, std::string("$(") + out_macro + ")");
  std::string dir = macros.Expand(out.text, {owner.host_file, out.line}, warn_);
  // A relative folder is resolved against the owner's folder; an empty one stays empty, and then
  // no -FU is given.
  std::string out_dir =
      dir.empty() ? "" : AsFolder(LazAbsolutePath(fs_, dir, owner.dir));
  // lazbuild's mark of a package compiled in a folder: NAME.compiled.
  const auto compiled_in = [&](const std::string& folder) {
    return fs_.FileExists(JoinPath(folder, owner.package->name + ".compiled"));
  };
  // Example: a package whose folder lib/x86_64-linux holds no NAME.compiled is looked for in
  // $(ConfDir)/lib/NAME/lib/x86_64-linux/. Only a fallback holding the mark replaces out_dir;
  // otherwise the package is marked to be compiled first. compiled_in is reached only for
  // packages, since the test of owner.package comes first.
  if (owner.package != nullptr && !out_dir.empty() && !compiled_in(out_dir)) {
    const std::string fallback = FallbackOutputDir(owner, dir);
    if (!fallback.empty() && compiled_in(fallback)) {
      out_dir = fallback;
    } else {
      uncompiled_.insert(owner.file);
    }
  }
  macros.Set(out_macro, out_dir);
  return macros;
}

// Where lazbuild puts a package's compiled units when it cannot create
// its output folder: the output folder `dir` (as the package gives it,
// expanded) under the user's $(ConfDir)/lib/NAME, or TARGETOS-TARGETCPU
// there when `dir` is absolute. "" without a home.
std::string TLazBuild::FallbackOutputDir(const TLazOwner& owner,
                                         const std::string& dir) {
  std::string conf;
  if (!globals_.Get("ConfDir", &conf) || conf.empty()) return "";
  const std::string root = JoinPath(JoinPath(conf, "lib"), owner.package->name);
  // dir is never empty here, since out_dir was non-empty. A leading slash or backslash, or a drive
  // colon as the second character, counts as absolute: C:\out for win64 x86_64 gives
  // $(ConfDir)/lib/NAME/win64-x86_64/.
  const bool absolute =
      dir[0] == '/' || dir[0] == '\\' || (dir.size() >= 2 && dir[1] == ':');
  std::string relative = dir;
  if (absolute) {
    std::string os, cpu;
    globals_.Get("TargetOS", &os);
    globals_.Get("TargetCPU", &cpu);
    relative = os + "-" + cpu;
  }
  return AsFolder(LazAbsolutePath(fs_, relative, root));
}

bool TLazBuild::CompiledFirst(const TLazOwner& owner) {
  // Called only for its side effect of filling uncompiled_. A project never enters uncompiled_, so
  // it is always false for one.
  Macros(owner);
  return uncompiled_.count(owner.file) != 0;
}

std::vector<std::string> TLazBuild::SearchPath(const TLazText& value,
                                               const TLazMacros& macros,
                                               const TLazOwner& owner) {
  std::vector<std::string> paths;
  if (value.text.empty()) return paths;
  // Macros are expanded first, so a macro whose value holds ';' gives several entries.
  const std::string text =
      macros.Expand(value.text, {owner.host_file, value.line}, warn_);
  size_t start = 0;
  // Using <= takes the piece after the last ';'. A trailing ';' gives an empty piece, which is
  // skipped: " inc ; ;src" gives owner.dir/inc and owner.dir/src.
  while (start <= text.size()) {
    size_t semi = text.find(';', start);
    if (semi == std::string::npos) semi = text.size();
    std::string_view entry(text.data() + start, semi - start);
    while (!entry.empty() && static_cast<unsigned char>(entry.front()) <= ' ')
      entry.remove_prefix(1);
    while (!entry.empty() && static_cast<unsigned char>(entry.back()) <= ' ')
      entry.remove_suffix(1);
    if (!entry.empty()) Merge(&paths, {LazAbsolutePath(fs_, entry, owner.dir)});
    start = semi + 1;
  }
  return paths;
}

std::vector<TLazOption> TLazBuild::CompilerOptions(const TLazOwner& owner) {
  std::vector<TLazOption> options;
  const TLazMacros& macros = Macros(owner);
  const TLazCompilerOptions& own = *owner.options;
  auto apply = [&](const std::string& option, int line = 0) {
    options.push_back({option, owner.host_file, line});
  };
  TValues values = BuildValues(owner);
  const std::string os = Lower(values["TARGETOS"]);
  const std::string cpu = Lower(values["TARGETCPU"]);
  // -T and -P appear only when the owner sets a target or the target differs from the host's, so a
  // host build with no target setting gets neither.
  if (!os.empty() && (!own.target_os.text.empty() || os != HostTargetOS()))
    apply("-T" + os, own.target_os.line);
  if (!cpu.empty() && (!own.target_cpu.text.empty() || cpu != HostTargetCPU()))
    apply("-P" + cpu, own.target_cpu.line);
  if (!own.syntax_mode.empty()) apply("-M" + own.syntax_mode);
  if (!own.syntax_switches.empty()) apply("-S" + own.syntax_switches);
  if (own.ignore_config_file) apply("-n");
  if (!own.config_file.text.empty()) {
    std::string file = macros.Expand(
        own.config_file.text, {owner.host_file, own.config_file.line}, warn_);
    apply("@" + LazAbsolutePath(fs_, file, owner.dir), own.config_file.line);
  }

  // The owner's own search paths come first, with the script's INCPATH and UNITPATH joined on with
  // ';'.
  std::vector<std::string> includes =
      SearchPath(WithScript(own.include_files, Value(owner, "INCPATH"), ";"),
                 macros, owner);
  std::vector<std::string> units = SearchPath(
      WithScript(own.other_unit_files, Value(owner, "UNITPATH"), ";"), macros,
      owner);
  std::vector<std::string> scopes;
  // Each piece keeps its file for messages; lazbuild joins them into one
  // string, and quotes never span two pieces in practice.
  std::vector<TLazOption> custom;
  auto add_custom = [&](const std::string& text, const std::string& host,
                        int line) {
    for (std::string& arg : SplitLazOptions(text))
      custom.push_back({std::move(arg), host, line});
  };
  // Each required package's usage options are expanded in that package's own macros and resolved
  // against its own folder, and they are reported with its file and line.
  for (const TLazPackage* p : Required(owner)) {
    const TLazOwner by = LazOwnerOf(*p);
    const TLazMacros& theirs = Macros(by);
    Merge(&units, SearchPath(WithScript(p->usage.unit_path,
                                        Value(by, "USAGEUNITPATH"), ";"),
                             theirs, by));
    Merge(&includes, SearchPath(WithScript(p->usage.include_path,
                                           Value(by, "USAGEINCPATH"), ";"),
                                theirs, by));
    const TLazText spaces =
        WithScript(p->usage.namespaces, Value(by, "USAGENAMESPACES"), ";");
    std::string names =
        theirs.Expand(spaces.text, {p->host_file, spaces.line}, warn_);
    // Namespaces are split at blanks and then at ';', so "A;B C" gives A, B and C; empty pieces
    // are skipped.
    for (const std::string& name : SplitLazOptions(names)) {
      size_t start = 0;
      while (start <= name.size()) {
        size_t semi = name.find(';', start);
        if (semi == std::string::npos) semi = name.size();
        if (semi > start) Merge(&scopes, {name.substr(start, semi - start)});
        start = semi + 1;
      }
    }
    const TLazText text = WithScript(p->usage.custom_options,
                                     Value(by, "USAGECUSTOMOPTIONS"), " ");
    add_custom(theirs.Expand(text.text, {p->host_file, text.line}, warn_),
               p->host_file, text.line);
  }
  // The owner's folder comes last among the unit folders, unless a package already named it
  // earlier.
  Merge(&units, {owner.dir});
  // Emitted in this order: every -Fi, then -FN, then -Fu, then -FU, and the custom options after
  // all of them.
  for (const std::string& path : includes) apply("-Fi" + path);
  for (const std::string& name : scopes) apply("-FN" + name);
  for (const std::string& path : units) apply("-Fu" + path);
  std::string out;
  // The output folder is the one Macros settled on, the fallback included.
  macros.Get(owner.package != nullptr ? "PkgOutDir" : "ProjOutDir", &out);
  if (!out.empty()) apply("-FU" + out);

  const TLazText own_custom =
      WithScript(own.custom_options, Value(owner, "CUSTOMOPTIONS"), " ");
  add_custom(
      macros.Expand(own_custom.text, {owner.host_file, own_custom.line}, warn_),
      owner.host_file, own_custom.line);
  // Matrix custom options that fit come after the owner's own, each expanded in the owner's macros
  // with the matrix entry's line.
  for (const TLazMatrixOption& o : settings_.matrix) {
    if (o.type == TLazMatrixOption::TType::kCustom &&
        o.Fits(owner.target, settings_.mode)) {
      add_custom(macros.Expand(o.value, {owner.host_file, o.line}, warn_),
                 owner.host_file, o.line);
    }
  }
  options.insert(options.end(), custom.begin(), custom.end());
  return options;
}

}  // namespace tarnwick
