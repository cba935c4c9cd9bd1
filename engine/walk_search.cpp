#include "engine/walk_search.h"

#include <set>
#include <utility>

#include "engine/exact_find.h"
#include "engine/text_grams.h"
#include "pascal/lexer.h"

namespace tarnwick {

TWalkSearch::TWalkSearch(TWalkSearchRequest request)
    : request_(std::move(request)) {}

TWalkOptions TWalkSearch::Options() {
  TWalkOptions options;
  options.non_code = request_.code;
  options.may_match = [probe =
                           TGramProbe(request_.find)](std::string_view grams) {
    return probe.MayHold(grams);
  };
  options.on_read = [this](const TWalkResult& walk, const TReadUnit& read) {
    Search(walk, read);
  };
  return options;
}

void TWalkSearch::Search(const TWalkResult& walk, const TReadUnit& read) {
  TSearchedFile& file = by_unit_[read.index];
  file.path = walk.units[read.index].path;
  file.host_path = read.host_path;
  file.stamp = read.stamp;
  const TExactFindRequest find{request_.find, request_.match_case,
                               request_.word,
                               request_.code ? read.non_code : nullptr};
  for (const TExactMatch& m : FindExactMatches(read.text, find)) {
    file.matches.push_back(
        {m.offset, m.line, m.column, m.size, std::string(m.line_text)});
  }
  if (request_.keep_texts && !file.matches.empty())
    file.text = std::string(read.text);
}

std::vector<TSearchedFile> TWalkSearch::Take(const TExactProject& project) {
  std::vector<TSearchedFile> files;
  std::set<std::string> paths;
  std::set<std::pair<uint64_t, uint64_t>> inodes;
  for (size_t i : project.sorted) {
    auto it = by_unit_.find(i);
    if (it == by_unit_.end()) continue;  // not read
    TSearchedFile& file = it->second;
    // One file reached by two paths (a link) is searched, and written,
    // once.
    if (!paths.insert(UpperAscii(file.path)).second ||
        !inodes.emplace(file.stamp.device, file.stamp.inode).second) {
      continue;
    }
    files.push_back(std::move(file));
  }
  by_unit_.clear();
  return files;
}

}  // namespace tarnwick
