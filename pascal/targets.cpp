#include "pascal/targets.h"

#include <string>
#include <vector>

#include "pascal/builtin_targets.h"
#include "pascal/fpc_probe.h"
#include "pascal/lexer.h"
#include "pascal/modes.h"

namespace tarnwick {

namespace {

constexpr const char* kDelphiWin32[] = {"VER100", "WIN32", "CPU386",
                                        "MSWINDOWS"};

TDialect FreePascalDialect() {
  TDialect d;
  // fpc starts in its own mode, which nests "{ }"; its defaults hold G+,
  // I+, J+, X+ and Z+ (four-byte enumerations), as {$IFOPT} shows.
  SetCompilerMode("FPC", &d, nullptr);
  for (char c : {'G', 'I', 'J', 'X', 'Z'}) d.switches[c] = true;
  return d;
}

TDialect DelphiDialect() {
  TDialect d;
  // Delphi's keywords, without fpc's rules.
  SetCompilerMode("DELPHI", &d, nullptr);
  d.free_pascal = false;
  d.nested_comments = false;
  d.mode.clear();
  d.switches = {{'A', true},  {'B', false}, {'C', true},  {'D', true},
                {'H', true},  {'I', true},  {'J', true},  {'L', true},
                {'O', true},  {'P', true},  {'Q', false}, {'R', false},
                {'T', false}, {'U', false}, {'V', true},  {'W', false},
                {'X', true},  {'Y', true}};
  return d;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The probe's "tarnwick-target NAME=VALUE" lines and the compiler's folder
// into `target`.
void ApplyProbeLines(std::string_view output, TTarget* target) {
  static constexpr std::string_view kProbe = "tarnwick-target ";
  static constexpr std::string_view kExePath = "Using executable path: ";
  while (!output.empty()) {
    size_t eol = output.find('\n');
    std::string_view line = output.substr(0, eol);
    output.remove_prefix(eol == std::string_view::npos ? output.size()
                                                       : eol + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.remove_suffix(1);
    if (line.substr(0, kProbe.size()) == kProbe) {
      line.remove_prefix(kProbe.size());
      size_t eq = line.find('=');
      if (eq == std::string_view::npos) continue;
      std::string_view name = line.substr(0, eq);
      std::string value(line.substr(eq + 1));
      if (name == "os") target->os = value;
      if (name == "cpu") target->cpu = value;
      if (name == "version") target->version = value;
      if (name == "fullversion") target->full_version = value;
      if (name == "date") target->date = value;
      if (name == "subarch") target->subarch = value;
      if (name == "abi") target->abi = value;
    } else if (size_t at = line.find(kExePath); at != std::string_view::npos) {
      std::string folder(line.substr(at + kExePath.size()));
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      target->compiler_folder = folder;
    }
  }
}

std::string ChoiceText(const TTargetChoice& choice) {
  std::string text;
  if (!choice.os.empty()) text += "-T" + choice.os;
  if (!choice.cpu.empty()) text += (text.empty() ? "-P" : " -P") + choice.cpu;
  return text;
}

// Every module fpc reads gets FPC_HAS_FEATURE_X for each feature its
// target supports, once the module's heading is read (pmodules.pas), so
// neither fpc.cfg nor the probe, which stops before, sees them.
void DefineFeatures(TTarget* target) {
  static constexpr std::string_view kFeatures[] = {
      "HEAP",      "INITFINAL",   "RTTI",        "CLASSES",        "EXCEPTIONS",
      "EXITCODE",  "ANSISTRINGS", "WIDESTRINGS", "TEXTIO",         "CONSOLEIO",
      "FILEIO",    "RANDOM",      "VARIANTS",    "OBJECTS",        "DYNARRAYS",
      "THREADING", "COMMANDARGS", "PROCESSES",   "STACKCHECK",     "DYNLIBS",
      "SOFTFPU",   "OBJECTIVEC1", "RESOURCES",   "UNICODESTRINGS",
  };
  // What some targets lack (options.pas).
  struct TUnsupported {
    std::string_view os, cpu, features;
  };
  static constexpr TUnsupported kUnsupported[] = {
      {"gba", "", " DYNLIBS "},
      {"nds", "", " THREADING COMMANDARGS FILEIO TEXTIO CONSOLEIO DYNLIBS "},
      {"nativent", "", " STACKCHECK "},
      {"msdos", "", " THREADING DYNLIBS "},
      {"win16", "", " THREADING "},
      {"", "jvm",
       " HEAP TEXTIO CONSOLEIO FILEIO VARIANTS OBJECTS COMMANDARGS PROCESSES "
       "STACKCHECK DYNLIBS SOFTFPU OBJECTIVEC1 RESOURCES "},
      {"palmos", "", " THREADING "},
      {"atari", "", " THREADING "},
      {"amiga", "", " DYNLIBS "},
  };
  if (!target->defines.IsDefined("FPC_HAS_FEATURE_SUPPORT")) return;
  std::string_view unsupported;
  for (const TUnsupported& row : kUnsupported) {
    if ((!row.os.empty() && Lower(target->os) == row.os) ||
        (!row.cpu.empty() && Lower(target->cpu) == row.cpu))
      unsupported = row.features;
  }
  std::string symbol = "FPC_HAS_FEATURE_";
  const size_t prefix = symbol.size();
  for (std::string_view feature : kFeatures) {
    // Each name in the list stands between blanks.
    bool lacking = false;
    for (size_t at = unsupported.find(feature);
         at != std::string_view::npos && !lacking;
         at = unsupported.find(feature, at + 1)) {
      lacking =
          unsupported[at - 1] == ' ' && unsupported[at + feature.size()] == ' ';
    }
    if (lacking) continue;
    symbol.resize(prefix);
    symbol += feature;
    target->defines.Define(symbol);
    target->late_symbols.insert(target->late_symbols.end(), symbol);
  }
}

}  // namespace

namespace {

// Calls `defined(name, value)` or `undefined(name)` for each "Macro" line
// of fpc's verbose output, in order.
template <typename TDefined, typename TUndefined>
void ForEachMacroLine(std::string_view output, const TDefined& defined,
                      const TUndefined& undefined) {
  static constexpr std::string_view kMacro = "Macro ";
  static constexpr std::string_view kDefined = "defined: ";
  static constexpr std::string_view kUndefined = "undefined: ";
  static constexpr std::string_view kSet = " set to ";
  while (!output.empty()) {
    size_t eol = output.find('\n');
    std::string_view line = output.substr(0, eol);
    output.remove_prefix(eol == std::string_view::npos ? output.size()
                                                       : eol + 1);
    const size_t at = line.find(kMacro);
    if (at == std::string_view::npos) continue;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
      line.remove_suffix(1);
    std::string_view rest = line.substr(at + kMacro.size());
    if (rest.starts_with(kDefined)) {
      defined(rest.substr(kDefined.size()), std::string_view());
    } else if (rest.starts_with(kUndefined)) {
      undefined(rest.substr(kUndefined.size()));
    } else if (size_t set = rest.find(kSet); set != std::string_view::npos) {
      std::string_view name = rest.substr(0, set);
      if (!name.empty() && name.find(' ') == std::string_view::npos)
        defined(name, rest.substr(set + kSet.size()));
    }
  }
}

}  // namespace

void ApplyFpcMacroLines(std::string_view output, TDefines* defines) {
  ForEachMacroLine(
      output,
      [defines](std::string_view name, std::string_view value) {
        defines->Define(name, value);
      },
      [defines](std::string_view name) { defines->Undefine(name); });
}

bool MakeTarget(std::string_view name, TTarget* target, std::string* error) {
  std::string warning;
  return MakeTarget(name, TTargetChoice{}, target, error, &warning);
}

bool MakeTarget(std::string_view name, const TTargetChoice& choice_given,
                TTarget* target, std::string* error, std::string* warning) {
  *target = TTarget{};
  warning->clear();
  const TTargetChoice choice{Lower(choice_given.os), Lower(choice_given.cpu)};
  if (name.empty() || name == "fpc") {
    std::string fpc = FindOnPath("fpc");
    std::vector<std::string> options;
    if (!choice.os.empty()) options.push_back("-T" + choice.os);
    if (!choice.cpu.empty()) options.push_back("-P" + choice.cpu);
    std::string output;
    if (!fpc.empty() && AskFpcCached(fpc, options, &output)) {
      target->name = "fpc";
      // The probe's lines come while fpc reads its options: what is
      // defined after them, and was not before, is defined late.
      const std::string_view all(output);
      const size_t probe = all.find("\ntarnwick-target ");
      TDefines& defines = target->defines;
      ApplyFpcMacroLines(all.substr(0, probe), &defines);
      if (probe != std::string_view::npos) {
        const std::string_view late = all.substr(probe);
        std::vector<std::string_view> fresh;
        ForEachMacroLine(
            late,
            [&](std::string_view symbol, std::string_view) {
              if (!defines.IsDefined(symbol)) fresh.push_back(symbol);
            },
            [](std::string_view) {});
        ApplyFpcMacroLines(late, &defines);
        for (std::string_view symbol : fresh) {
          if (defines.IsDefined(symbol))
            target->late_symbols.insert(UpperAscii(symbol));
        }
      }
      ApplyProbeLines(output, target);
      DefineFeatures(target);
      target->dialect = FreePascalDialect();
      // A configuration file's -M shows in the compiler's macros.
      const TDefines& d = target->defines;
      const char* mode =
          d.IsDefined("FPC_DELPHI")
              ? (d.IsDefined("FPC_UNICODESTRINGS") ? "DELPHIUNICODE" : "DELPHI")
          : d.IsDefined("FPC_OBJFPC")         ? "OBJFPC"
          : d.IsDefined("FPC_TP")             ? "TP"
          : d.IsDefined("FPC_MACPAS")         ? "MACPAS"
          : d.IsDefined("FPC_ISO")            ? "ISO"
          : d.IsDefined("FPC_EXTENDEDPASCAL") ? "EXTENDEDPASCAL"
                                              : nullptr;
      if (mode != nullptr) SetCompilerMode(mode, &target->dialect, nullptr);
      return true;
    }
    if (name == "fpc" && options.empty()) {
      *error = fpc.empty() ? "fpc is not installed (not on PATH)"
                           : "fpc did not report its macros";
      return false;
    }
    if (!fpc.empty()) {
      *warning = "fpc cannot be asked for the target of " + ChoiceText(choice) +
                 "; built-in symbols stand in";
    }
    name = "fpc-linux-x86_64";
  }
  if (name == "fpc-linux-x86_64") {
    target->name = "fpc-linux-x86_64";
    target->dialect = FreePascalDialect();
    if (!BuiltinFpcTarget(choice.os, choice.cpu, target) && warning->empty()) {
      *warning = "the built-in symbols for " + ChoiceText(choice) +
                 " are only close to fpc's";
    }
    DefineFeatures(target);
    return true;
  }
  if (name == "delphi-win32") {
    target->name = "delphi-win32";
    for (const char* symbol : kDelphiWin32) target->defines.Define(symbol);
    target->dialect = DelphiDialect();
    target->os = "win32";
    target->cpu = "i386";
    return true;
  }
  *error = "unknown target " + std::string(name) +
           " (fpc, fpc-linux-x86_64 or delphi-win32)";
  return false;
}

}  // namespace tarnwick
