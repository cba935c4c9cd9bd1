// A Free Pascal package's fpmake.pp (packages/NAME/fpmake.pp), read for
// what fpmake tells the compiler when it builds the package's units for a
// target, without running it: the calls
//
//   P := AddPackage('name')
//   P.SourcePath.Add('src/$(OS)' [, CPUS] [, OSES])   where units are
//   P.IncludePath.Add(...), P.UnitPath.Add(...)       -Fi, -Fu
//   P.Options.Add('-S2h')                             options
//   T := P.Targets.AddUnit('file.pp' [, CPUS] [, OSES])
//   T.IncludePath.Add(...), T.Options.Add(...)        the unit's own
//
// each taken when its processor and system sets hold the target. The sets
// are Pascal set expressions over the names of processors and systems:
// "[linux, win32]", "AllUnixOSes - [QNX]", constants the script declares
// and those fpmkunit declares (ReadFpMakeConstants, from fpmkunit.pp);
// "[Low(TOS)..High(TOS)]" holds every one. A set that cannot be worked out
// (a function's result, an unknown name) holds every target, so a
// source is never lost for want of a reading. Only literal strings count
// ('src' + 'x' too); a path computed at run time is passed over, and so is
// the script's own control flow (if, case): every call is taken. $(OS) and
// $(CPU) in a path are the target's.
//
// Plain values made from the text; no file is read.
#ifndef TARNWICK_PROJECT_FPMAKE_SCRIPT_H_
#define TARNWICK_PROJECT_FPMAKE_SCRIPT_H_

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// A set of names of processors or systems (lower case); `complement`
// holds every name except `names`.
struct TFpMakeSet {
  bool complement = false;
  std::set<std::string> names;
  bool Holds(const std::string& name) const {
    return complement != (names.count(name) != 0);
  }
};

using TFpMakeConstants = std::map<std::string, TFpMakeSet>;  // upper case

struct TFpMakeUnit {
  std::string file;  // as written: "contnrs.pp", "src/fpttf.pp"
  std::vector<std::string> include_path;
  std::vector<std::string> options;
};

struct TFpMakePackage {
  std::string name;
  std::vector<std::string> source_path;
  std::vector<std::string> include_path;
  std::vector<std::string> unit_path;
  std::vector<std::string> options;
  std::vector<TFpMakeUnit> units;  // those built for the target
};

// The set constants `text` declares ("AllUnixOSes = [Linux, ...];"),
// added to `known` (whose names it may use).
void ReadFpMakeConstants(std::string_view text, TFpMakeConstants* known);

// The unit `text` up to the word "implementation" (outside comments and
// strings): all that a program using it sees; the whole text when the word
// is not there.
std::string_view UnitInterfaceOf(std::string_view text);

// The packages `text` adds, for the system `os` and processor `cpu` (lower
// case), with the constants of `known` besides the script's own.
std::vector<TFpMakePackage> ReadFpMakeScript(std::string_view text,
                                             const std::string& os,
                                             const std::string& cpu,
                                             const TFpMakeConstants& known);

// Whether `text` may name a unit file whose name without its extension is
// `stem` (lower case) for ReadFpMakeScript: it spells the stem, in any
// case, or builds strings from parts ('a' + 'b', $(OS)), which may spell
// it. False means it names no such file, so that looking for one unit
// among all scripts reads only those that may hold it.
bool FpMakeMayName(std::string_view text, std::string_view stem);
// What FpMakeMayName looks at, read once for many stems: the values of
// the string literals of `text`, lower case, each ended by a line break,
// and in `*builds` whether it builds strings from parts. A stem is named
// when `*builds`, or when it is found in the literals.
std::string FpMakeLiterals(std::string_view text, bool* builds);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_FPMAKE_SCRIPT_H_
