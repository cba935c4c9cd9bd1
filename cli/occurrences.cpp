#include "cli/occurrences.h"

#include "parser/resolve.h"
#include "parser/search.h"
#include "parser/state.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/progress.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// The search names a unit it cannot resolve by its file name, which is
// empty; the tool adds the unit's name. The search stopped at the first
// unit from the cursor on that does not resolve.
[[noreturn]] void ThrowNamingTheUnit(const EFOpenError& error,
                                     const std::string& search_path) {
  for (int i = FindUnitIndex; ProjectUnits && i < ProjectUnits->Count(); ++i) {
    const std::string& unit = (*ProjectUnits)[i];
    if (FindUnitFile(search_path, unit, UnitExtensions()).empty()) {
      throw Exception(std::string(error.what()) + "(the unit " + unit +
                      " is in no folder of the search path)");
    }
  }
  throw error;
}

}  // namespace

bool ReplacementFor(std::string_view contents, std::string_view replace,
                    std::string* out) {
  return TypedTextIn(contents, replace, out);
}

void ForEachOccurrence(std::string_view find_text, bool match_case,
                       const std::string& search_path,
                       const std::function<bool(const TOccurrence&)>& visit) {
  FindUnitIndex = 0;
  FindLineIndex = 0;
  UnitSearchPath = search_path;
  TFileSystem& fs = FileSystem();
  {
    // The disk may read the units ahead of the search, side by side, when
    // they are not in memory yet. The add-in reads them in turn instead.
    TSteadyRun steady;
    for (int i = 0; ProjectUnits && i < ProjectUnits->Count(); ++i) {
      std::string file =
          FindUnitFile(search_path, (*ProjectUnits)[i], UnitExtensions());
      if (!file.empty()) fs.WillRead(file);
    }
  }
  TOccurrence occurrence;
  try {
    ForEachMatchInUnits(find_text, match_case,
                        [&](const TFindRec& found, const TFindDetail& detail) {
                          // Hits come file by file: a file's host path is made
                          // once.
                          if (found.FileName != occurrence.file_name ||
                              occurrence.host_path.empty()) {
                            occurrence.host_path =
                                fs.ToHostPath(found.FileName);
                            occurrence.file_name = found.FileName;
                          }
                          occurrence.line = found.Pos.Line;
                          occurrence.column = found.Column;
                          occurrence.offset = detail.offset;
                          occurrence.size = detail.size;
                          occurrence.text = detail.line;
                          return visit(occurrence);
                        });
  } catch (const EFOpenError& error) {
    if (std::string_view(error.what()) != EFOpenError("").what()) throw;
    ThrowNamingTheUnit(error, search_path);
  }
}

}  // namespace tarnwick
