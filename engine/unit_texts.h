// The texts of a walked project's unit files, read once each for a search:
// what `find --exact` searches and `replace --exact` rewrites.
#ifndef TARNWICK_ENGINE_UNIT_TEXTS_H_
#define TARNWICK_ENGINE_UNIT_TEXTS_H_

#include <string>
#include <utility>
#include <vector>

#include "engine/exact_project.h"
#include "platform/file_system.h"
#include "platform/warning_sink.h"

namespace tarnwick {

// One unit file read for a search: its text and, when asked, what of it is
// not code.
struct TUnitText {
  std::string path;  // Windows form
  std::string host_path;
  std::string text;
  TFileSystem::TStamp stamp;  // of what was read
  // Comments, strings, directives and inactive branches: sorted, disjoint
  // byte ranges [begin, end).
  std::vector<std::pair<size_t, size_t>> non_code;
};

// Reads the walked units' files in the list's order, each file once (by its
// path, and by what it is on the file system: one file reached through two
// names is read once). A file that cannot be read is a warning; the others
// are still read. With `code`, each text is also read as the compilers read
// it, to mark what is not code.
std::vector<TUnitText> ReadUnitTexts(TFileSystem& fs,
                                     const TExactProject& project, bool code,
                                     const TWarningSink& warn);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_UNIT_TEXTS_H_
