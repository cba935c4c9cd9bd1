#include "project/dproj_reader.h"

#include <algorithm>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "project/dof_reader.h"
#include "project/msbuild_condition.h"
#include "project/paths.h"
#include "project/xml_document.h"

namespace tarnwick {

namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return Upper(a) == Upper(b);
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// One evaluation of the project's properties.
class TDprojEvaluator {
 public:
  TDprojEvaluator(TFileSystem& fs, const std::string& path,
                  const TXmlDocument& document, const TProjectChoices& choices,
                  const TWarningSink& warn)
      : fs_(fs),
        path_(path),
        document_(document),
        host_(document.host_path()),
        folder_(FolderOf(path)),
        env_(choices.environment != nullptr ? *choices.environment
                                            : ProcessEnvironment()),
        warn_(warn) {
    if (!choices.config.empty()) {
      SetGlobal("Config", choices.config);
      SetGlobal("Configuration", choices.config);
    }
    if (!choices.platform.empty()) SetGlobal("Platform", choices.platform);
  }

  void Evaluate(const pugi::xml_node& project) {
    NoteNames(project);
    Walk(project, 0);
  }

  // Tells what could not be evaluated in the value of `property`, one of
  // those this reader uses: a project holds many others ($(BDS) in an
  // icon's path) that do not matter here.
  void WarnAbout(const std::string& property) {
    auto it = unknowns_.find(Upper(property));
    if (it == unknowns_.end()) return;
    for (const auto& [line, text] : it->second) Warn(line, text);
  }

  const std::string* Find(std::string_view name) const {
    auto it = properties_.find(Upper(name));
    return it == properties_.end() ? nullptr : &it->second;
  }

  int LineOf(const pugi::xml_node& node) const {
    return document_.LineOf(node);
  }

  void Warn(int line, const std::string& text) {
    if (warn_ && warned_.insert({line, text}).second) warn_(host_, line, text);
  }

 private:
  void SetGlobal(const std::string& name, const std::string& value) {
    properties_[Upper(name)] = value;
    globals_.insert(Upper(name));
  }

  // Every property the file defines anywhere: such a name not defined yet
  // is "" without a word, as MSBuild has it.
  void NoteNames(const pugi::xml_node& node) {
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      if (std::string_view(child.name()) == "PropertyGroup") {
        for (const pugi::xml_node& property : child.children()) {
          if (property.type() == pugi::node_element)
            defined_anywhere_.insert(Upper(property.name()));
        }
      } else {
        NoteNames(child);
      }
    }
  }

  // Property groups and Choose, in document order. Imports are not read.
  void Walk(const pugi::xml_node& node, int depth) {
    if (depth > 32) return;
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (name == "PropertyGroup") {
        if (!Holds(child)) continue;
        for (const pugi::xml_node& property : child.children()) {
          if (property.type() != pugi::node_element || !Holds(property))
            continue;
          const std::string key = Upper(property.name());
          pending_.clear();
          std::string value =
              ExpandMsBuild(property.text().get(), Scope(LineOf(property)));
          if (!globals_.count(key)) {
            properties_[key] = std::move(value);
            unknowns_[key] = pending_;
          }
        }
      } else if (name == "Choose") {
        for (const pugi::xml_node& option : child.children()) {
          const std::string_view kind = option.name();
          if ((kind == "When" && Holds(option)) || kind == "Otherwise") {
            Walk(option, depth + 1);
            break;
          }
        }
      }
    }
  }

  // Whether the node's Condition holds; one that cannot be evaluated is
  // false, with a warning.
  bool Holds(const pugi::xml_node& node) {
    const pugi::xml_attribute condition = node.attribute("Condition");
    if (!condition) return true;
    bool value = false;
    std::string error;
    pending_.clear();
    const bool evaluated = EvaluateMsBuildCondition(
        condition.value(), Scope(LineOf(node)), &value, &error);
    // A condition decides what is read: what it could not see is told.
    for (const auto& [line, text] : pending_) Warn(line, text);
    if (!evaluated) {
      Warn(LineOf(node), "condition cannot be evaluated, taken as false: " +
                             std::string(condition.value()) + " (" + error +
                             ")");
      return false;
    }
    return value;
  }

  TMsBuildScope Scope(int line) {
    TMsBuildScope scope;
    scope.property = [this, line](const std::string& name) {
      return Lookup(name, line);
    };
    scope.exists = [this](const std::string& path) {
      const std::string full = AbsolutePath(path, folder_);
      return fs_.FileExists(full) || fs_.FolderExists(full);
    };
    scope.warn = [this, line](const std::string& text) {
      pending_.emplace_back(line, text);
    };
    return scope;
  }

  std::optional<std::string> Lookup(const std::string& name, int line) {
    const std::string key = Upper(name);
    if (const std::string* value = Find(key)) {
      // A value made from unknown macros passes them on.
      auto it = unknowns_.find(key);
      if (it != unknowns_.end())
        pending_.insert(pending_.end(), it->second.begin(), it->second.end());
      return *value;
    }
    const std::string_view file = FileNameOf(path_);
    const size_t dot = file.rfind('.');
    const std::string base(file.substr(0, dot));
    const std::map<std::string, std::string> reserved = {
        {"MSBUILDPROJECTDIRECTORY", folder_},
        {"MSBUILDPROJECTFILE", std::string(file)},
        {"MSBUILDPROJECTNAME", base},
        {"MSBUILDPROJECTEXTENSION", ExtensionOf(path_)},
        {"MSBUILDPROJECTFULLPATH", path_},
        {"MSBUILDTHISFILE", std::string(file)},
        {"MSBUILDTHISFILENAME", base},
        {"MSBUILDTHISFILEEXTENSION", ExtensionOf(path_)},
        {"MSBUILDTHISFILEFULLPATH", path_},
        {"MSBUILDTHISFILEDIRECTORY", JoinPath(folder_, "")},
    };
    if (auto it = reserved.find(key); it != reserved.end()) return it->second;
    if (std::string value; env_.Get(name, &value)) return value;
    if (!defined_anywhere_.count(key))
      pending_.emplace_back(line, "unknown macro $(" + name + ")");
    return std::nullopt;
  }

  TFileSystem& fs_;
  const std::string& path_;
  const TXmlDocument& document_;
  const std::string& host_;
  std::string folder_;
  const TProcessEnvironment& env_;
  TWarningSink warn_;
  std::map<std::string, std::string> properties_;  // by upper-case name
  std::set<std::string> globals_;
  std::set<std::string> defined_anywhere_;
  // What could not be evaluated, as warnings (line, text): met in the
  // expression at hand, and for each property's value.
  std::vector<std::pair<int, std::string>> pending_;
  std::map<std::string, std::vector<std::pair<int, std::string>>> unknowns_;
  std::set<std::pair<int, std::string>> warned_;
};

// The values of one kind of item ("BuildConfiguration") or of the
// Platform entries of the IDE's own section, as the file names them.
std::vector<std::string> ConfigurationsOf(const pugi::xml_node& project) {
  std::vector<std::string> names;
  for (const pugi::xml_node& group : project.children("ItemGroup")) {
    for (const pugi::xml_node& item : group.children("BuildConfiguration"))
      names.emplace_back(item.attribute("Include").value());
  }
  return names;
}

void CollectPlatforms(const pugi::xml_node& node, int depth,
                      std::vector<std::string>* names) {
  if (depth > 32) return;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "Platform" &&
        std::string_view(node.name()) == "Platforms" &&
        child.attribute("value")) {
      names->emplace_back(child.attribute("value").value());
    } else {
      CollectPlatforms(child, depth + 1, names);
    }
  }
}

std::vector<std::string> PlatformsOf(const pugi::xml_node& project) {
  std::vector<std::string> names;
  CollectPlatforms(project.child("ProjectExtensions"), 0, &names);
  return names;
}

void CheckChoice(const char* kind, const std::string& chosen,
                 const std::vector<std::string>& known, int line,
                 TDprojEvaluator* evaluator) {
  if (chosen.empty() || known.empty()) return;
  for (const std::string& name : known) {
    if (EqualIgnoringCase(name, chosen)) return;
  }
  evaluator->Warn(line, std::string(kind) + " \"" + chosen +
                            "\" not found (the project has " + Join(known) +
                            ")");
}

}  // namespace

TProjectReadStatus ReadDelphiProject(TFileSystem& fs, const std::string& dproj,
                                     const TProjectChoices& choices,
                                     bool main_file, TFpcOptions* options,
                                     TProjectConfig* config,
                                     const TWarningSink& warn,
                                     std::string* detail) {
  TXmlDocument document;
  switch (document.Load(fs, dproj)) {
    case TXmlDocument::TStatus::kRead:
      break;
    case TXmlDocument::TStatus::kUnreadable:
      *detail = dproj;
      return TProjectReadStatus::kUnreadable;
    case TXmlDocument::TStatus::kMalformed:
      *detail = document.error();
      return TProjectReadStatus::kMalformed;
  }
  const std::string& host = document.host_path();
  config->read_from.push_back(host);
  const pugi::xml_node project = document.Root();
  if (std::string_view(project.name()) != "Project") {
    *detail = host + ":" + std::to_string(document.LineOf(project)) +
              ": not an MSBuild project (no <Project> element)";
    return TProjectReadStatus::kMalformed;
  }
  TDprojEvaluator evaluator(fs, dproj, document, choices, warn);
  evaluator.Evaluate(project);
  for (const char* used : {"MainSource", "DCC_UnitSearchPath",
                           "DCC_IncludePath", "DCC_Define", "DCC_Namespace"})
    evaluator.WarnAbout(used);
  const int project_line = evaluator.LineOf(project);
  CheckChoice("configuration", choices.config, ConfigurationsOf(project),
              project_line, &evaluator);
  CheckChoice("platform", choices.platform, PlatformsOf(project), project_line,
              &evaluator);

  const std::string folder = FolderOf(dproj);
  if (main_file) {
    const std::string* main = evaluator.Find("MainSource");
    std::string file;
    if (main != nullptr && !main->empty()) {
      file = AbsolutePath(*main, folder);
    } else {
      // No MainSource: the program beside it, named as the project.
      std::string_view name = FileNameOf(dproj);
      file = JoinPath(folder,
                      std::string(name.substr(0, name.rfind('.'))) + ".dpr");
    }
    if (!fs.FileExists(file)) {
      *detail = fs.ToHostPath(file);
      if (detail->empty()) *detail = file;
      return TProjectReadStatus::kNoMainSource;
    }
    config->main_source = file;
  }

  auto entries = [&](const char* property) {
    const std::string* value = evaluator.Find(property);
    return value == nullptr ? std::vector<std::string>()
                            : SplitSearchPath(*value);
  };
  std::vector<std::string> units, includes;
  for (const std::string& entry : entries("DCC_UnitSearchPath"))
    units.push_back(AbsolutePath(entry, folder));
  for (const std::string& entry : entries("DCC_IncludePath"))
    includes.push_back(AbsolutePath(entry, folder));
  // The compiler looks for include files along the unit path as well.
  includes.insert(includes.end(), units.begin(), units.end());
  options->AddProjectFolders(units, includes);
  for (const std::string& name : entries("DCC_Define"))
    options->Apply("-d" + name, TOptionOrigin::kCommandLine, folder, host);
  for (const std::string& scope : entries("DCC_Namespace"))
    options->Apply("-FN" + scope, TOptionOrigin::kCommandLine, folder, host);
  return TProjectReadStatus::kRead;
}

}  // namespace tarnwick
