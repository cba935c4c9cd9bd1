// Where the symbol layer gets its units from, so it stays apart from how a
// project is walked: the file a unit name stands for, and a preprocessor
// reading that file with the project's symbols. The engine's project and
// the tests' in-memory projects each supply one.
//
// The symbol index borrows a TUnitSources for its lifetime; the
// preprocessors it opens are the index's to keep and drop.
#ifndef TARNWICK_SYMBOLS_UNIT_SOURCES_H_
#define TARNWICK_SYMBOLS_UNIT_SOURCES_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/unit_scan.h"
#include "pascal/preprocessor.h"
#include "platform/file_system.h"

namespace tarnwick {

// One file a reading read, with the stamp it had when read.
struct TReadFile {
  std::string path;
  TFileSystem::TStamp stamp;
  bool operator==(const TReadFile&) const = default;
};

// One {$I name} a reading looked up is a TIncludeLookup (the walk's own
// record of it, engine/unit_scan.h): in the file `includer`, the file it
// found ("" for none).

class TUnitSources {
 public:
  virtual ~TUnitSources() = default;
  // The file of the unit `name` (upper case, dots kept) as the project's
  // compiler finds it, or "" when there is none.
  virtual std::string FileOf(std::string_view name) = 0;
  // A preprocessor over the file `path`, with the project's symbols, its
  // warnings going to `warn`; nullptr when the file cannot be read.
  virtual std::unique_ptr<TPreprocessor> Open(const std::string& path,
                                              const TWarningSink& warn) = 0;
  // A file's text as it is now (for the lines of references); false when
  // it cannot be read.
  virtual bool ReadText(const std::string& path, std::string* text) = 0;
  // The path to show the user for `path`.
  virtual std::string HostPath(const std::string& path) = 0;

  // What keeping readings between runs needs (unit_cache.h); a source
  // that gives no key has every unit read afresh.
  //
  // What, besides the contents of the files it reads, decides how `path`
  // reads: the symbols and mode it starts with. "" when its readings must
  // not be kept.
  virtual std::string ReadingKey(const std::string& /*path*/) { return ""; }
  // The files `source` (made by Open, and read) read, each with the stamp
  // it had then, and the include lookups it made; false when unknown.
  virtual bool ReadingOf(const TPreprocessor& /*source*/,
                         std::vector<TReadFile>* /*files*/,
                         std::vector<TIncludeLookup>* /*includes*/) {
    return false;
  }
  // Whether a reading of `path` that read `files` and made `includes`
  // still holds: every file has its stamp still, and every lookup finds
  // the same file.
  virtual bool StillHolds(const std::string& /*path*/,
                          const std::vector<TReadFile>& /*files*/,
                          const std::vector<TIncludeLookup>& /*includes*/) {
    return false;
  }
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_UNIT_SOURCES_H_
