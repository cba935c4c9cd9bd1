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

#include "pascal/preprocessor.h"

namespace tarnwick {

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
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_UNIT_SOURCES_H_
