// Exact mode's search of a project's unit files during the walk itself:
// each file is searched as the walk reads it, so it is read once, and only
// what was found is kept (with the text of the files that had a match,
// when a replace needs it). `find --exact` and `replace --exact` use it.
//
// Usage: pass Options() to OpenExactProject, then Take the results. The
// search lives as long as the caller keeps it; it must outlive the walk.
#ifndef TARNWICK_ENGINE_WALK_SEARCH_H_
#define TARNWICK_ENGINE_WALK_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/exact_project.h"
#include "engine/unit_walk.h"
#include "platform/file_system.h"

namespace tarnwick {

// One occurrence, kept after the file's text is gone.
struct TFoundMatch {
  size_t offset = 0;   // byte offset in the file
  int64_t line = 0;    // 1-based
  int64_t column = 0;  // 1-based byte column
  size_t size = 0;     // its length in bytes, in its line's encoding
  std::string line_text;
};

// One unit file as searched.
struct TSearchedFile {
  std::string path;  // Windows form
  std::string host_path;
  TFileSystem::TStamp stamp;  // of what was searched
  std::vector<TFoundMatch> matches;
  // The text searched: kept only with keep_texts, for a file with matches.
  std::string text;
};

struct TWalkSearchRequest {
  std::string find;
  bool match_case = false;
  bool word = false;
  bool code = false;        // not in comments, strings, inactive branches
  bool keep_texts = false;  // for a replace
};

class TWalkSearch {
 public:
  explicit TWalkSearch(TWalkSearchRequest request);

  // The hooks that make a walk search each unit file it reads.
  TWalkOptions Options();

  // Every unit file the walk read, in the order of `project.sorted`, each
  // file once (by its path, and by what it is on the file system: one file
  // reached through two names is searched once). Leaves the search empty.
  std::vector<TSearchedFile> Take(const TExactProject& project);

 private:
  void Search(const TWalkResult& walk, const TReadUnit& read);

  TWalkSearchRequest request_;
  std::map<size_t, TSearchedFile> by_unit_;  // by index into walk.units
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_WALK_SEARCH_H_
