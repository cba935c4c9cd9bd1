// The compiler options of a Lazarus project, build mode or package, read
// from its <CompilerOptions> element with Lazarus' defaults; a package's
// usage options (what it adds to everyone who requires it); and the build
// matrix options of a project (a macro value, extra options or an output
// folder, for some build modes and some targets).
//
// Values that may hold macros are kept unexpanded, with their line, and
// are expanded later in their owner's macros. Plain values.
#ifndef TARNWICK_PROJECT_LAZARUS_OPTIONS_H_
#define TARNWICK_PROJECT_LAZARUS_OPTIONS_H_

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "project/xml_document.h"

namespace tarnwick {

// An option's value as written, and the line it is on (0: not written).
struct TLazText {
  std::string text;
  int line = 0;
};

struct TLazCompilerOptions {
  TLazText include_files;              // SearchPaths/IncludeFiles: -Fi
  TLazText other_unit_files;           // SearchPaths/OtherUnitFiles: -Fu
  TLazText output_directory;           // SearchPaths/UnitOutputDirectory: -FU
  TLazText custom_options;             // Other/CustomOptions, any fpc options
  TLazText target_os;                  // CodeGeneration/TargetOS: -T
  TLazText target_cpu;                 // CodeGeneration/TargetCPU: -P
  std::string syntax_mode = "ObjFPC";  // -M
  std::string syntax_switches;         // the letters of -S ("cghi")
  bool ignore_config_file = false;     // -n
  TLazText config_file;                // @FILE, when one is added
  // The build macros this owner declares (packages): their names.
  std::vector<std::string> build_macros;
  // The script in <Conditionals> (see lazarus_script.h).
  TLazText conditionals;
};

// Reads `options` (a <CompilerOptions> element; empty gives the defaults)
// of the file `doc`.
TLazCompilerOptions ReadLazCompilerOptions(pugi::xml_node options,
                                           const TXmlDocument& doc);

struct TLazUsageOptions {
  TLazText unit_path;
  TLazText include_path;
  TLazText namespaces;
  TLazText custom_options;
};

TLazUsageOptions ReadLazUsageOptions(pugi::xml_node usage,
                                     const TXmlDocument& doc);

struct TLazMatrixOption {
  enum class TType { kCustom, kOutDir, kMacro };
  TType type = TType::kCustom;
  std::string targets = "*";       // "#project", package names, patterns
  std::vector<std::string> modes;  // build modes it holds in
  std::string macro_name;
  std::string value;
  int line = 0;

  bool Fits(std::string_view target, std::string_view mode) const;
};

// The items of a <SharedMatrixOptions> element.
std::vector<TLazMatrixOption> ReadLazMatrixOptions(pugi::xml_node list,
                                                   const TXmlDocument& doc);

// Lazarus' target patterns: case-blind, "*" and "?" wildcards, a comma
// list where a "-" item excludes.
bool LazTargetFits(std::string_view target, std::string_view targets);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_LAZARUS_OPTIONS_H_
