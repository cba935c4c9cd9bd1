// What a project tells the compiler, whatever file it was kept in: the main
// source, where units and include files are looked for, the conditional
// symbols, the language mode, the target and the unit scope names.
//
// One plain value. Each reader of a project format (a Delphi .DOF, a
// Lazarus .lpi or .lpk, a Delphi .dproj, fpc.cfg, fpc-style options) adds
// what its file says to one of these, in the compilers' order: fpc.cfg
// first, then the project file, then the command line. Paths are absolute
// Windows-form paths on the engine's TFileSystem ("Z:\home\me\src").
#ifndef TARNWICK_PROJECT_PROJECT_CONFIG_H_
#define TARNWICK_PROJECT_PROJECT_CONFIG_H_

#include <map>
#include <string>
#include <vector>

namespace tarnwick {

// One -d or -u, in the order given: later ones win.
struct TSymbolChange {
  bool define = true;
  std::string name;
  std::string value;  // a macro's value (-dNAME:=VALUE), or ""

  bool operator==(const TSymbolChange&) const = default;
};

struct TPackageBuild;

struct TProjectConfig {
  // The program's main file; "" until a reader names it.
  std::string main_source;
  // Further files the walk starts from after the main file: a package's
  // units, which no program names.
  std::vector<std::string> roots;
  // The folders searched for units and for include files, in the order the
  // compiler searches them.
  std::vector<std::string> unit_path;
  std::vector<std::string> include_path;
  std::vector<TSymbolChange> symbols;
  // The compiler mode (-M, "objfpc", "delphi", ...); "" for the compiler's
  // default.
  std::string mode;
  // -M naming a mode switch rather than a mode ("ADVANCEDRECORDS",
  // "EXCEPTIONS-" from -Sx-), upper case, in the order given.
  std::vector<std::string> mode_switches;
  // Macros allowed in code from the start (-Sm).
  bool macros = false;
  // Letter switches the options set ({$H+} from -Sh, {$R+} from -Cr), for
  // {$IFOPT}.
  std::map<char, bool> switches;
  // The options chose how to link (-XS, -XD, -XX): fpc then leaves its own
  // FPC_LINK_STATIC out.
  bool link_type_chosen = false;
  // The target (-T, -P): "" for the compiler's own.
  std::string target_os;
  std::string target_cpu;
  // Unit scope names (-FN, Delphi's DCC_Namespace): "uses SysUtils" may
  // find System.SysUtils.
  std::vector<std::string> unit_scopes;
  // Where compiled units are written (-FU, or -FE without it; a Lazarus
  // project's UnitOutputDirectory): a compiled unit there counts, as the
  // compiler looks there too. "" when none is given.
  std::string unit_output_dir;
  // The files the settings were read from, in the order read, as host
  // paths: what a user is told when asking where a setting came from.
  std::vector<std::string> read_from;
  // The packages a Lazarus project or package requires, each as lazbuild
  // compiles it: their compiled units were made from their sources so.
  std::vector<TPackageBuild> packages;

  bool operator==(const TProjectConfig&) const = default;
};

// How lazbuild compiles one required package: its own options (fpc.cfg
// left out), as a TProjectConfig whose unit_output_dir holds the compiled
// units.
struct TPackageBuild {
  std::string name;
  std::string dir;  // the package's folder, fpc's working folder for it
  TProjectConfig config;
  // No compiled units of it exist yet: lazbuild compiles it, into
  // config.unit_output_dir, before the project.
  bool compiled_first = false;

  bool operator==(const TPackageBuild&) const = default;
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_PROJECT_CONFIG_H_
