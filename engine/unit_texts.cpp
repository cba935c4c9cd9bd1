#include "engine/unit_texts.h"

#include <cerrno>
#include <new>
#include <set>
#include <tuple>

#include "engine/source_limits.h"
#include "pascal/lexer.h"

namespace tarnwick {

std::vector<TUnitText> ReadUnitTexts(TFileSystem& fs,
                                     const TExactProject& project, bool code,
                                     const TWarningSink& warn) {
  std::vector<TUnitText> texts;
  std::set<std::string> done;
  std::set<std::pair<uint64_t, uint64_t>> files;
  for (size_t i : project.sorted) {
    const TWalkUnit& unit = project.walk.units[i];
    if (!done.insert(UpperAscii(unit.path)).second) continue;
    TUnitText t;
    t.path = unit.path;
    t.host_path = project.HostPath(unit.path);
    try {
      if (fs.ReadFileUpTo(unit.path, kMaxSourceSize, &t.stamp, &t.text) !=
          TFileSystem::TReadResult::kRead) {
        const int error = errno;
        if (warn) warn(t.host_path, 1, UnreadableUnitWarning(error));
        continue;
      }
      // One file reached by two paths (a link) is searched, and written,
      // once.
      if (!files.emplace(t.stamp.device, t.stamp.inode).second) continue;
      if (code) {
        TPreprocessor source(unit.path, t.text, project.target.defines,
                             project.target.dialect, project.finder.get(),
                             warn);
        while (source.Next().kind != TTokenKind::kEnd) {
        }
        t.non_code = source.NonCodeRanges();
      }
      texts.push_back(std::move(t));
    } catch (const std::bad_alloc&) {
      if (warn) warn(t.host_path, 1, kOutOfMemoryWarning);
    }
  }
  return texts;
}

}  // namespace tarnwick
