// What the walk learns from reading one unit file: its uses clauses, and
// for whoever shows the source (the language server), the include
// directives met, the stretches of each file that conditional compilation
// skips, the warnings given, and every file read with the stamp it had.
//
// A scan holds as long as every file it read keeps its stamp, the symbols
// and dialect it was read with stay the same, and the folders searched
// for includes do not change: that is what lets a caller keep scans
// between walks. A plain value.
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

struct TUnitScan {
  std::string path;    // the unit file, as the finder gave it
  bool read = false;   // false: the file could not be read, and that is all
  int read_error = 0;  // the errno of the failed read
  TUsesClauses clauses;
  std::vector<TIncludeDirective> includes;
  std::vector<TSkippedRange> skipped;
  std::vector<TScanWarning> warnings;  // in the order given
  std::vector<TLocalPath> local_paths;
  // Of a stamped scan: the unit file first, then each include file read,
  // with its stamp.
  std::vector<std::pair<std::string, TFileSystem::TStamp>> files;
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
};

// Reads the unit file `path` and what it includes through `finder`, with
// the symbols `global` in force at its start. With `stamped`, every file is
// recorded with its stamp in `files`, for a scan to be kept; otherwise
// include files come through the finder's own reading, and `files` stays
// empty.
TUnitScan ScanUnit(TUnitFinder& finder, const std::string& path,
                   const TDefines& global, const TDialect& dialect,
                   bool stamped = false, const TScanTextHook* hook = nullptr);

// True when every file a stamped `scan` read still has the stamp it had
// and it missed no include (one may have appeared since). Reads through
// `fs`.
bool ScanStillHolds(TFileSystem& fs, const TUnitScan& scan);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_SCAN_H_
