#include "cli/occurrences.h"

#include "parser/search.h"
#include "parser/state.h"
#include "platform/file_system.h"

namespace tarnwick {

void ForEachOccurrence(std::string_view find_text, bool match_case,
                       const std::string& search_path,
                       const std::function<bool(const TOccurrence&)>& visit) {
  FindUnitIndex = 0;
  FindLineIndex = 0;
  UnitSearchPath = search_path;
  TFileSystem& fs = FileSystem();
  TOccurrence occurrence;
  std::string last_file;  // most hits follow one another in one file
  for (;;) {
    TFindDetail detail;
    TFindRec found = FindInUnits(find_text, match_case, &detail);
    if (found.FileName.empty()) return;
    if (found.FileName != last_file) {
      occurrence.host_path = fs.ToHostPath(found.FileName);
      last_file = found.FileName;
    }
    occurrence.file_name = std::move(found.FileName);
    occurrence.line = found.Pos.Line;
    occurrence.column = found.Column;
    occurrence.offset = detail.offset;
    occurrence.text = std::move(detail.line);
    if (!visit(occurrence)) return;
  }
}

}  // namespace tarnwick
