// What the walk learns from reading one unit file: its uses clauses, and
// for whoever shows the source (the language server), the include
// directives met, the stretches of each file that conditional compilation
// skips, the warnings given, and every file read with the stamp it had.
//
// A scan holds as long as every file it read keeps its stamp, the symbols
// and dialect it was read with stay the same, and each include file it
// looked for is found where it was (or still not found): that is what lets
// a caller keep scans between walks, in memory (the language server) or
// on disk (engine/scan_cache.h). A plain value.
#ifndef TARNWICK_ENGINE_UNIT_SCAN_H_
#define TARNWICK_ENGINE_UNIT_SCAN_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/unit_finder.h"
#include "pascal/defines.h"
#include "pascal/preprocessor.h"
#include "pascal/uses_clauses.h"
#include "platform/file_system.h"

namespace tarnwick {

class TScanAhead;  // engine/scan_ahead.h

struct TScanWarning {
  std::string host_path;
  int line = 0;
  std::string text;
  bool operator==(const TScanWarning&) const = default;
};

struct TSkippedRange {
  std::string path;  // the file, as read (the unit's or an include's)
  size_t begin = 0;  // byte offsets in it, [begin, end)
  size_t end = 0;
  bool operator==(const TSkippedRange&) const = default;
};

// A {$UNITPATH} or {$INCLUDEPATH} a unit set for itself, as the
// preprocessor met it: a kept scan hands them to the finder again.
struct TLocalPath {
  bool unit_path = true;  // false: an include path
  std::string unit_file;
  std::string value;
  bool operator==(const TLocalPath&) const = default;
};

// An include file the reading looked for, and what the finder gave.
struct TIncludeLookup {
  std::string includer;  // the file holding the directive
  std::string name;      // as written
  std::string found;     // "" when there was none
  // How many of the scan's local paths (the first ones) were in force.
  size_t local_paths = 0;
  bool operator==(const TIncludeLookup&) const = default;
};

struct TUnitScan {
  std::string path;    // the unit file, as the finder gave it
  bool read = false;   // false: the file could not be read, and that is all
  int read_error = 0;  // the errno of the failed read
  TUsesClauses clauses;
  std::vector<TIncludeDirective> includes;
  std::vector<TSkippedRange> skipped;
  std::vector<TScanWarning> warnings;  // in the order given
  std::vector<TLocalPath> local_paths;
  // Every include lookup, in the order made.
  std::vector<TIncludeLookup> lookups;
  // The unit file first, then each include file read, with its stamp.
  std::vector<std::pair<std::string, TFileSystem::TStamp>> files;
  // A condition compared a string that came from outside the files (the
  // date, the time, an environment variable: {$I %DATE%}): another reading
  // may differ, so the scan is not to be kept.
  bool outside_text = false;
  // Of a scan read with TScanTextHook::non_code: the unit file's comments,
  // strings, directives and inactive branches, sorted and disjoint.
  bool has_non_code = false;
  std::vector<std::pair<size_t, size_t>> non_code;
  // The unit file's text summed up for searches (engine/text_grams.h), as
  // of its stamp in `files`; empty when no search has read it.
  std::string grams;
  bool operator==(const TUnitScan&) const = default;
};

// What a reader of the unit's text wants besides the scan.
struct TScanTextHook {
  // Read token by token, with no skimming, to give the non-code ranges.
  bool non_code = false;
  // Called once the unit file is read through, with its text (valid during
  // the call), its stamp and, with `non_code`, the unit file's comments,
  // strings, directives and inactive branches as sorted, disjoint byte
  // ranges (else nullptr).
  std::function<void(std::string_view text, const TFileSystem::TStamp& stamp,
                     const std::vector<std::pair<size_t, size_t>>* non_code)>
      on_text;
  // Asked, when set, by a reader that kept the unit file's grams and knows
  // the file unchanged since: false means the text cannot hold what the
  // caller looks for, and on_text is then not called.
  std::function<bool(std::string_view grams)> may_match;
};

// Reads the unit file `path` and what it includes through `finder`, with
// the symbols `global` in force at its start.
TUnitScan ScanUnit(TUnitFinder& finder, const std::string& path,
                   const TDefines& global, const TDialect& dialect,
                   const TScanTextHook* hook = nullptr);
// The same for the unit file's text `contents` with its stamp, read
// already.
TUnitScan ScanUnitText(TUnitFinder& finder, const std::string& path,
                       std::string contents, const TFileSystem::TStamp& stamp,
                       const TDefines& global, const TDialect& dialect,
                       const TScanTextHook* hook = nullptr);

// True when `scan`, made for the symbols and dialect the walk of `finder`
// reads with, still holds: every file it read has the stamp it had, found
// by the finder without a read, and each include lookup it made finds the
// same file (or none) again. The finder's local paths are then those of
// the scan's unit.
bool ScanStillHolds(TUnitFinder& finder, const TUnitScan& scan);
// The same except for the unit file's own stamp, which the caller checks
// (having read the file anyway).
bool IncludesStillHold(TUnitFinder& finder, const TUnitScan& scan);

// How the walk asks for a unit file's scan (TWalkOptions::scan).
struct TScanRequest {
  TUnitFinder& finder;  // started for the unit
  const std::string& path;
  const TDefines& global;
  const TDialect& dialect;
  // The walk's hook: whoever answers calls on_text with the unit's text,
  // when the hook has one, as ScanUnit would (unless may_match rules the
  // text out).
  const TScanTextHook& hook;
  // Reads units ahead of the walk, when it has a helper thread
  // (engine/scan_ahead.h): a scan it made is the one ScanUnit would give.
  TScanAhead* ahead = nullptr;
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_SCAN_H_
