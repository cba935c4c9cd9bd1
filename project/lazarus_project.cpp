#include "project/lazarus_project.h"

#include "platform/upcase.h"
#include "project/fpc_options.h"
#include "project/lazarus_build.h"
#include "project/lazarus_package.h"
#include "project/lazarus_target.h"
#include "project/lazarus_xml.h"
#include "project/paths.h"
#include "project/xml_document.h"

namespace tarnwick {

namespace {

const TProcessEnvironment& EnvironmentOf(const TProjectChoices& choices) {
  return choices.environment != nullptr ? *choices.environment
                                        : ProcessEnvironment();
}

TLazBuildSettings BaseSettings(TFileSystem& fs, const TProjectChoices& choices,
                               const TProcessEnvironment& env) {
  TLazBuildSettings settings;
  settings.lazarus_dir = FindLazarusDir(fs, choices.lazarus_dir, env);
  std::string home;
  if (env.Get("HOME", &home) && !home.empty()) {
    settings.user_links = LazAbsolutePath(
        fs, home + "/.lazarus/packagefiles.xml", fs.FromHostPath("/"));
  }
  return settings;
}

std::string At(const TXmlDocument& doc, pugi::xml_node node) {
  return doc.host_path() + ":" + std::to_string(doc.LineOf(node)) + ": ";
}

TProjectReadStatus LoadFailure(const TXmlDocument& doc,
                               TXmlDocument::TStatus status,
                               const std::string& file, std::string* detail) {
  *detail = status == TXmlDocument::TStatus::kUnreadable ? file : doc.error();
  return status == TXmlDocument::TStatus::kUnreadable
             ? TProjectReadStatus::kUnreadable
             : TProjectReadStatus::kMalformed;
}

// How lazbuild compiles each package `owner` requires.
void AddPackageCompiles(TLazBuild& build, const TLazOwner& owner,
                        TLazCompile* compile) {
  for (const TLazPackage* p : build.Required(owner)) {
    const TLazOwner by = LazOwnerOf(*p);
    TLazPackageCompile package{p->name, p->dir, build.CompilerOptions(by)};
    package.compiled_first = build.CompiledFirst(by);
    compile->packages.push_back(std::move(package));
  }
}

struct TBuildMode {
  std::string name;
  pugi::xml_node options;  // its <CompilerOptions>
};

// The build mode the session marks active, when the session is kept in
// the project file or beside it (.lps); "" when it says nothing.
std::string SessionActiveMode(TFileSystem& fs, const TXmlDocument& lpi_doc,
                              const std::string& lpi,
                              const TWarningSink& warn) {
  const pugi::xml_node root = lpi_doc.Root();
  const std::string storage = LazValue(
      root, "ProjectOptions/General/SessionStorage/Value", "InProjectInfo");
  if (SameText(storage, "InProjectInfo"))
    return LazValue(root, "ProjectSession/BuildModes/Active");
  if (!SameText(storage, "InProjectDir")) return "";
  std::string lps = LpiFileOf(lpi);
  if (lps.empty()) return "";
  lps.replace(lps.size() - 4, 4, ".lps");
  if (!fs.FileExists(lps)) return "";
  TXmlDocument doc;
  if (doc.Load(fs, lps) != TXmlDocument::TStatus::kRead) {
    if (warn) warn(doc.host_path(), 0, "session file not read: " + doc.error());
    return "";
  }
  return LazValue(doc.Root(), "ProjectSession/BuildModes/Active");
}

}  // namespace

std::string LpiFileOf(std::string_view main_source) {
  const std::string folder = FolderOf(main_source);
  if (folder.empty()) return "";
  std::string_view name = FileNameOf(main_source);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return JoinPath(folder, std::string(name) + ".lpi");
}

namespace {

TProjectReadStatus ReadLpi(TFileSystem& fs, const std::string& lpi,
                           const std::string& main_source,
                           const TProjectChoices& choices,
                           const TWarningSink& warn, TLazCompile* compile,
                           std::string* detail) {
  TXmlDocument doc;
  TXmlDocument::TStatus status = doc.Load(fs, lpi);
  if (status != TXmlDocument::TStatus::kRead)
    return LoadFailure(doc, status, lpi, detail);
  const pugi::xml_node root = doc.Root();
  const pugi::xml_node project = root.child("ProjectOptions");
  if (!project) {
    *detail = At(doc, root) +
              "not a Lazarus project: it has no <ProjectOptions> element";
    return TProjectReadStatus::kMalformed;
  }
  const std::string dir = FolderOf(lpi);
  const int version = LazInt(project, "Version/Value", 0);

  // The main source: the unit at the main unit's index.
  std::string main = main_source;
  if (main.empty()) {
    const pugi::xml_node list = project.child("Units");
    std::vector<pugi::xml_node> units =
        LazListItems(list, "Unit", 0, version <= 11);
    const int index = LazInt(project, "General/MainUnit/Value", 0);
    std::string name;
    if (index >= 0 && static_cast<size_t>(index) < units.size())
      name = LazValue(units[index], "Filename/Value");
    if (name.empty()) {
      *detail =
          At(doc, list ? list : project) + "the project names no main source";
      return TProjectReadStatus::kMalformed;
    }
    main = LazAbsolutePath(fs, name, dir);
    if (!fs.FileExists(main)) {
      *detail = fs.ToHostPath(main);
      if (detail->empty()) *detail = main;
      return TProjectReadStatus::kNoMainSource;
    }
  }
  compile->main_source = main;
  compile->dir = dir;
  compile->read_from.push_back(doc.host_path());

  // The build modes: the first one's options stand where projects without
  // build modes keep theirs.
  const pugi::xml_node modes_node = project.child("BuildModes");
  std::vector<TBuildMode> modes;
  for (pugi::xml_node item : LazListItems(modes_node, "Item")) {
    modes.push_back({LazValue(item, "Name"),
                     modes.empty() ? root.child("CompilerOptions")
                                   : item.child("CompilerOptions")});
  }
  std::vector<TLazMatrixOption> matrix =
      ReadLazMatrixOptions(modes_node.child("SharedMatrixOptions"), doc);
  if (modes.empty()) {
    modes.push_back({"default", root.child("CompilerOptions")});
    // Old projects keep their macro values per mode, not in a matrix.
    for (pugi::xml_node item :
         LazListItems(project.child("MacroValues"), "Macro", 1, true)) {
      TLazMatrixOption o;
      o.type = TLazMatrixOption::TType::kMacro;
      o.modes = {"default"};
      o.macro_name = LazValue(item, "Name");
      o.value = LazValue(item, "Value");
      o.line = doc.LineOf(item);
      matrix.push_back(std::move(o));
    }
  }
  std::string wanted = choices.build_mode;
  if (wanted.empty()) {
    wanted = SessionActiveMode(fs, doc, lpi, warn);
    if (wanted.empty()) wanted = LazValue(modes_node, "Active", "default");
  }
  const TBuildMode* mode = &modes.front();
  bool found = false;
  for (const TBuildMode& m : modes) {
    if (!found && SameText(m.name, wanted)) {
      mode = &m;
      found = true;
    }
  }
  if (!found && !choices.build_mode.empty() && warn) {
    std::string names;
    for (const TBuildMode& m : modes)
      names += (names.empty() ? "" : ", ") + m.name;
    warn(doc.host_path(), doc.LineOf(modes_node ? modes_node : project),
         "build mode " + choices.build_mode +
             " does not exist (the project has " + names + "); using " +
             mode->name);
  }

  TLazCompilerOptions options = ReadLazCompilerOptions(mode->options, doc);
  std::vector<TLazDependency> required =
      ReadLazDependencies(project.child("RequiredPackages"), doc, fs, dir);

  const TProcessEnvironment& env = EnvironmentOf(choices);
  TLazBuildSettings settings = BaseSettings(fs, choices, env);
  settings.mode = mode->name;
  settings.matrix = std::move(matrix);
  settings.target_os = options.target_os.text;
  settings.target_cpu = options.target_cpu.text;
  settings.project_dir = dir;
  TLazBuild build(fs, env, std::move(settings), warn);
  TLazOwner owner;
  owner.target = "#project";
  owner.file = lpi;
  owner.host_file = doc.host_path();
  owner.dir = dir;
  owner.options = &options;
  owner.required = &required;
  owner.skip_design_time =
      !LazBool(project, "General/Flags/UseDesignTimePackages/Value", false);
  compile->options = build.CompilerOptions(owner);
  AddPackageCompiles(build, owner, compile);
  compile->read_from.insert(compile->read_from.end(), build.read_from().begin(),
                            build.read_from().end());
  return TProjectReadStatus::kRead;
}

TProjectReadStatus ReadLpk(TFileSystem& fs, const std::string& lpk,
                           const TProjectChoices& choices,
                           const TWarningSink& warn, TLazCompile* compile,
                           std::string* detail) {
  TLazPackage package;
  std::string error;
  switch (ReadLazPackage(fs, lpk, &package, &error)) {
    case TXmlDocument::TStatus::kRead:
      break;
    case TXmlDocument::TStatus::kUnreadable:
      *detail = lpk;
      return TProjectReadStatus::kUnreadable;
    case TXmlDocument::TStatus::kMalformed:
      *detail = error;
      return TProjectReadStatus::kMalformed;
  }
  // What lazbuild compiles: the package's main source (its main unit, or
  // NAME.pas beside it), which names every unit that goes into it, and
  // those units.
  std::string_view base = FileNameOf(lpk);
  base = base.substr(0, base.rfind('.'));
  std::string main = JoinPath(package.dir, std::string(base) + ".pas");
  for (const TLazPackageFile& file : package.files) {
    if (file.main_unit) main = file.path;
  }
  std::vector<std::string> units;
  for (const TLazPackageFile& file : package.files) {
    if (!file.unit || !file.in_main_source) continue;
    if (!fs.FileExists(file.path)) {
      if (warn) {
        warn(package.host_file, file.line,
             "unit file not found: " + fs.ToHostPath(file.path));
      }
      continue;
    }
    if (!SameText(file.path, main)) units.push_back(file.path);
  }
  if (fs.FileExists(main)) {
    compile->main_source = main;
  } else if (!units.empty()) {
    compile->main_source = units.front();
    units.erase(units.begin());
  } else {
    *detail = fs.ToHostPath(main);
    if (detail->empty()) *detail = main;
    return TProjectReadStatus::kNoMainSource;
  }
  compile->roots = std::move(units);
  compile->dir = package.dir;
  compile->read_from.push_back(package.host_file);

  const TProcessEnvironment& env = EnvironmentOf(choices);
  TLazBuildSettings settings = BaseSettings(fs, choices, env);
  settings.target_os = package.options.target_os.text;
  settings.target_cpu = package.options.target_cpu.text;
  TLazBuild build(fs, env, std::move(settings), warn);
  const TLazOwner owner = LazOwnerOf(package);
  compile->options = build.CompilerOptions(owner);
  AddPackageCompiles(build, owner, compile);
  compile->read_from.insert(compile->read_from.end(), build.read_from().begin(),
                            build.read_from().end());
  return TProjectReadStatus::kRead;
}

}  // namespace

TProjectReadStatus ReadLazarusCompile(TFileSystem& fs, const std::string& file,
                                      const std::string& main_source,
                                      const TProjectChoices& choices,
                                      const TWarningSink& warn,
                                      TLazCompile* compile,
                                      std::string* detail) {
  if (ExtensionOf(file) == ".lpk")
    return ReadLpk(fs, file, choices, warn, compile, detail);
  return ReadLpi(fs, file, main_source, choices, warn, compile, detail);
}

TProjectReadStatus ReadLazarusConfig(TFileSystem& fs, const std::string& file,
                                     const std::string& main_source,
                                     const TProjectChoices& choices,
                                     TProjectConfig* config,
                                     const TWarningSink& warn,
                                     std::string* detail) {
  TLazCompile compile;
  TProjectReadStatus status = ReadLazarusCompile(fs, file, main_source, choices,
                                                 warn, &compile, detail);
  if (status != TProjectReadStatus::kRead) return status;
  config->main_source = compile.main_source;
  config->roots.insert(config->roots.end(), compile.roots.begin(),
                       compile.roots.end());
  // lazbuild's command line, as fpc reads it in the project's folder.
  TFpcOptions fpc(fs, warn);
  for (const TLazOption& option : compile.options) {
    fpc.Apply(option.text, TOptionOrigin::kCommandLine, compile.dir,
              option.host_file, option.line);
  }
  fpc.Finish(config);
  config->read_from.insert(config->read_from.end(), compile.read_from.begin(),
                           compile.read_from.end());
  AddPackageBuilds(fs, compile, config);
  return TProjectReadStatus::kRead;
}

void AddPackageBuilds(TFileSystem& fs, const TLazCompile& compile,
                      TProjectConfig* config) {
  // Only read when the package's sources are: its faults are not the
  // project's, and go unreported.
  for (const TLazPackageCompile& package : compile.packages) {
    TPackageBuild made{package.name, package.dir, {}};
    made.compiled_first = package.compiled_first;
    TFpcOptions options(fs, TWarningSink());
    for (const TLazOption& option : package.options) {
      options.Apply(option.text, TOptionOrigin::kCommandLine, package.dir,
                    option.host_file, option.line);
    }
    options.Finish(&made.config);
    config->packages.push_back(std::move(made));
  }
}

}  // namespace tarnwick
