#include "project/lazarus_options.h"

#include <algorithm>

#include "platform/upcase.h"
#include "project/lazarus_xml.h"

namespace tarnwick {

namespace {

TLazText TextAt(pugi::xml_node from, std::string_view path,
                const TXmlDocument& doc) {
  TLazText text;
  size_t slash = path.rfind('/');
  pugi::xml_node element = LazElement(from, path.substr(0, slash));
  if (element && element.attribute("Value")) {
    text.text = element.attribute("Value").value();
    text.line = doc.LineOf(element);
  }
  return text;
}

char UpChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// One pattern of a target list against the target: "?" one character,
// "*" any run, letters ignoring case. Iterative, with the usual single
// backtrack point for "*", so it stays linear in practice and never
// recurses.
bool FitsPattern(std::string_view target, std::string_view pattern) {
  if (target.empty() || pattern.empty()) return false;
  size_t t = 0, p = 0;
  size_t star = std::string_view::npos, star_t = 0;
  while (t < target.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || UpChar(pattern[p]) == UpChar(target[t]))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_t = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++star_t;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

TLazCompilerOptions ReadLazCompilerOptions(pugi::xml_node options,
                                           const TXmlDocument& doc) {
  TLazCompilerOptions o;
  const int version = LazInt(options, "Version/Value", 0);
  o.include_files = TextAt(options, "SearchPaths/IncludeFiles/Value", doc);
  o.other_unit_files = TextAt(options, "SearchPaths/OtherUnitFiles/Value", doc);
  o.output_directory =
      TextAt(options, "SearchPaths/UnitOutputDirectory/Value", doc);
  o.custom_options = TextAt(options, "Other/CustomOptions/Value", doc);
  o.target_os = TextAt(options, "CodeGeneration/TargetOS/Value", doc);
  o.target_cpu = TextAt(options, "CodeGeneration/TargetCPU/Value", doc);
  o.conditionals = TextAt(options, "Conditionals/Value", doc);

  // Lazarus' defaults depend on the options' version: files older than
  // version 9 read strings as short strings.
  const pugi::xml_node syntax = LazElement(options, "Parsing/SyntaxOptions");
  std::string mode = LazValue(syntax, "SyntaxMode/Value");
  if (!mode.empty()) o.syntax_mode = mode;
  struct TSwitch {
    const char* name;
    char letter;
    bool fallback;
  };
  const TSwitch switches[] = {
      {"CStyleOperator", 'c', true},   {"IncludeAssertionCode", 'a', false},
      {"AllowLabel", 'g', true},       {"UseAnsiStrings", 'h', version >= 9},
      {"CPPInline", 'i', true},        {"CStyleMacros", 'm', false},
      {"InitConstructor", 's', false}, {"StaticKeyword", 't', false},
  };
  for (const TSwitch& s : switches) {
    if (LazBool(syntax, std::string(s.name) + "/Value", s.fallback))
      o.syntax_switches += s.letter;
  }

  const pugi::xml_node config = LazElement(options, "Other/ConfigFile");
  o.ignore_config_file = LazBool(config, "DontUseConfigFile/Value", false);
  if (LazBool(config, "CustomConfigFile/Value", false)) {
    o.config_file = TextAt(config, "ConfigFilePath/Value", doc);
    if (o.config_file.text.empty()) o.config_file.text = "extrafpc.cfg";
  }

  const pugi::xml_node macros = LazElement(options, "BuildMacros");
  const int count = LazInt(macros, "Count/Value", 0);
  for (pugi::xml_node item : macros.children()) {
    std::string_view name = item.name();
    if (name.substr(0, 4) != "Item") continue;
    const std::string number(name.substr(4));
    if (number.empty() ||
        number.find_first_not_of("0123456789") != std::string::npos ||
        number.size() > 6 || number[0] == '0' || std::stoi(number) > count) {
      continue;
    }
    std::string identifier = LazValue(item, "Identifier/Value");
    if (!identifier.empty()) o.build_macros.push_back(identifier);
  }
  return o;
}

TLazUsageOptions ReadLazUsageOptions(pugi::xml_node usage,
                                     const TXmlDocument& doc) {
  TLazUsageOptions u;
  u.unit_path = TextAt(usage, "UnitPath/Value", doc);
  u.include_path = TextAt(usage, "IncludePath/Value", doc);
  u.namespaces = TextAt(usage, "Namespaces/Value", doc);
  u.custom_options = TextAt(usage, "CustomOptions/Value", doc);
  return u;
}

std::vector<TLazMatrixOption> ReadLazMatrixOptions(pugi::xml_node list,
                                                   const TXmlDocument& doc) {
  std::vector<TLazMatrixOption> options;
  for (pugi::xml_node item : LazListItems(list, "Item", 1, true)) {
    TLazMatrixOption o;
    o.line = doc.LineOf(item);
    o.targets = LazValue(item, "Targets", "*");
    std::string modes = LazValue(item, "Modes");
    // Saved as a comma list; held as lines in memory.
    size_t start = 0;
    while (start <= modes.size()) {
      size_t end = modes.find_first_of(",\n\r", start);
      if (end == std::string::npos) end = modes.size();
      if (end > start) o.modes.push_back(modes.substr(start, end - start));
      start = end + 1;
    }
    const std::string type = LazValue(item, "Type");
    o.type = SameText(type, "IDEMacro") ? TLazMatrixOption::TType::kMacro
             : SameText(type, "OutDir") ? TLazMatrixOption::TType::kOutDir
                                        : TLazMatrixOption::TType::kCustom;
    o.macro_name = LazValue(item, "MacroName");
    o.value = LazValue(item, "Value");
    options.push_back(std::move(o));
  }
  return options;
}

bool TLazMatrixOption::Fits(std::string_view target,
                            std::string_view mode) const {
  bool mode_fits = false;
  for (const std::string& m : modes) mode_fits = mode_fits || SameText(m, mode);
  return mode_fits && LazTargetFits(target, targets);
}

bool LazTargetFits(std::string_view target, std::string_view targets) {
  bool fits = false;
  while (!targets.empty()) {
    size_t comma = targets.find(',');
    std::string_view item = targets.substr(0, comma);
    targets = comma == std::string_view::npos ? std::string_view()
                                              : targets.substr(comma + 1);
    bool negated = !item.empty() && item[0] == '-';
    if (negated) item.remove_prefix(1);
    if (!FitsPattern(target, item)) continue;
    if (negated) return false;
    fits = true;
  }
  return fits;
}

}  // namespace tarnwick
