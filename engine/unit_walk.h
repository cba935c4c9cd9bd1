// The walk of exact mode: from the project's main file, every unit that
// its uses clauses (and those of the units found) name, read through the
// conditional-compilation preprocessor as the compilers read them.
//
// The walk keeps a queue, not a call stack, so a chain of any length is
// walked without recursion. Faults are warnings and the walk goes on. Each
// unit file is read once; whoever wants its text too (a search) gets it
// handed on as it is read, rather than reading the file again.
#ifndef TARNWICK_ENGINE_UNIT_WALK_H_
#define TARNWICK_ENGINE_UNIT_WALK_H_

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/unit_finder.h"
#include "engine/unit_scan.h"
#include "pascal/preprocessor.h"
#include "pascal/targets.h"
#include "pascal/uses_clauses.h"
#include "platform/file_system.h"

namespace tarnwick {

class TScanAhead;  // engine/scan_ahead.h

struct TWalkUnit {
  std::string name;  // upper case
  std::string path;  // the file, as the finder gave it
  // The entries of its clauses, in order, with their places in `path`.
  std::vector<TUsesEntry> interface_uses;
  std::vector<TUsesEntry> implementation_uses;
};

// A unit the compiler would not compile but load as it is: only its
// compiled file (.ppu, .dcu) was found.
struct TCompiledUnit {
  std::string name;  // upper case
  std::string path;  // the compiled file
};

struct TWalkResult {
  std::vector<TWalkUnit> units;  // the main file first, then as found
  // Sorted by name. Their uses are not followed: a compiled unit names
  // what it uses in its compiled file.
  std::vector<TCompiledUnit> compiled;
  // Names found neither as a source nor compiled: sorted, once each.
  std::vector<std::string> missing;
  // A name as used -> the name of the unit it found, where they differ:
  // "SYSUTILS" -> "SYSTEM.SYSUTILS" when found under a unit scope.
  std::map<std::string, std::string> scoped;

  // The name of the unit that the uses entry named `used` stands for.
  const std::string& UnitNameOf(const std::string& used) const {
    auto it = scoped.find(used);
    return it == scoped.end() ? used : it->second;
  }
};

// A unit file as the walk read it.
struct TReadUnit {
  size_t index = 0;       // into TWalkResult::units
  std::string host_path;  // of the file, to show
  std::string_view text;  // valid during the call only
  TFileSystem::TStamp stamp;
  // Comments, strings, directives and inactive branches: sorted, disjoint
  // byte ranges [begin, end); empty unless TWalkOptions::non_code.
  const std::vector<std::pair<size_t, size_t>>* non_code = nullptr;
};

struct TWalkOptions {
  // Called with each unit file right after the walk read it (also for a
  // scan that `scan` answered from what it kept, once it read the text).
  std::function<void(const TWalkResult& walk, const TReadUnit& read)> on_read;
  // Whether on_read needs the non-code ranges: each unit is then read
  // token by token, with no skimming.
  bool non_code = false;
  // Whether a unit file's text summed up as `grams` may matter to on_read:
  // a scan that kept the grams of an unchanged file then skips reading it
  // when this says no (TScanTextHook::may_match).
  std::function<bool(std::string_view grams)> may_match;
  // Reads one unit file, instead of ScanUnit: a cache may answer for a
  // file it has read before. It calls the request's hook as ScanUnit
  // would, so that on_read sees each unit file's text either way.
  std::function<TUnitScan(const TScanRequest& request)> scan;
  // A helper thread that reads units ahead of the walk, or null
  // (engine/scan_ahead.h); only for a walk with no on_read and no
  // non_code. The walk hands it each unit file it finds that `kept` (when
  // set) says no scan is kept for, and takes its scans.
  TScanAhead* ahead = nullptr;
  std::function<bool(const std::string& path)> kept;
  // Told after each unit file read: how many are read and how many units
  // are known so far. May throw to stop the walk, which keeps no state of
  // its own beyond the call.
  std::function<void(size_t read, size_t known)> progress;
};

// Walks from `project_file`, whose unit name is `root_name`, with the
// symbols `global` (the target's and the command line's) in every unit.
TWalkResult WalkProject(TUnitFinder& finder, const std::string& project_file,
                        const std::string& root_name, const TDefines& global,
                        const TDialect& dialect, const TWarningSink& warn,
                        const TWalkOptions& options = {});

// A file the walk starts from, and its unit name (upper case).
struct TWalkRoot {
  std::string path;
  std::string name;
};

// The same from several files, in order (a package's units): each one not
// reached from those before becomes a unit of its own. The first is the
// main file.
TWalkResult WalkProject(TUnitFinder& finder,
                        const std::vector<TWalkRoot>& roots,
                        const TDefines& global, const TDialect& dialect,
                        const TWarningSink& warn,
                        const TWalkOptions& options = {});

// Sorts names by their bytes (they are upper case already), as the unit
// list is sorted.
void SortNames(std::vector<std::string>* names);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_WALK_H_
