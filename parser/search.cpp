#include "parser/search.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>

#include "parser/resolve.h"
#include "parser/search_text.h"
#include "parser/state.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/progress.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

// The file where the last search stopped. Shared, because a search nested
// in the message pump may replace it while an outer one still scans.
struct TKeptText {
  std::string file_name;
  TFileSystem::TStamp stamp;
  std::shared_ptr<TSearchText> text;
};

// Made on first use and freed by ForgetSearchText, which the library's
// unload runs: a static object's destructor could run before that.
TKeptText* kept_text = nullptr;

TKeptText& Kept() {
  if (!kept_text) kept_text = new TKeptText();
  return *kept_text;
}

// The unit file's text, read afresh unless it is the kept one unchanged.
std::shared_ptr<TSearchText> LoadText(const std::string& file_name) {
  TKeptText& kept = Kept();
  TFileSystem::TStamp stamp;
  std::string contents;
  if (kept.text && kept.file_name == file_name) {
    stamp = kept.stamp;
  } else if (kept.text && kept.text.use_count() == 1) {
    // Reading into the last file's buffer, already the size of most files,
    // spares the fresh pages that a new one costs for every file.
    contents = kept.text->TakeBuffer();
    kept = TKeptText();
  }
  switch (FileSystem().ReadFileIfChanged(file_name, &stamp, &contents)) {
    case TFileSystem::TReadResult::kUnchanged:
      return kept.text;
    case TFileSystem::TReadResult::kRead:
      kept.file_name = file_name;
      kept.stamp = stamp;
      kept.text = std::make_shared<TSearchText>(std::move(contents));
      return kept.text;
    case TFileSystem::TReadResult::kFailed:
      break;
  }
  int error = errno;
  throw EFOpenError(file_name, error);
}

int ClampToInt(int64_t value) {
  return static_cast<int>(std::min<int64_t>(value, INT_MAX - 1));
}

}  // namespace

TFindRec FindInUnits(std::string_view find_text, bool match_case,
                     TFindDetail* detail) {
  TSteadyRun steady;  // see WalkUnit
  TFindRec result;
  const TFindText wanted = PrepareFindText(find_text, match_case);

  int i = FindUnitIndex;
  int64_t j = 0;
  const int n = ProjectUnits ? ProjectUnits->Count() : 0;
  // The first unit resumes at the cursor's line; every later one starts
  // at its first line.
  int64_t start_line = std::max(FindLineIndex, 0);
  while (i <= n - 1) {
    if (!ProjectUnits) throw EListError(i);
    std::string file_name =
        FindUnitFile(UnitSearchPath, ProjectUnits->Get(i), UnitExtensions());
    std::shared_ptr<TSearchText> text = LoadText(file_name);
    j = start_line;
    if (auto hit = text->Find(wanted, match_case, j)) {
      j = hit->line;
      // The cursor's line is 32-bit: a search could not resume past this
      // hit and would find it again forever.
      if (j + 1 > INT_MAX - 1) {
        throw Exception("The search cannot go on past line " +
                        std::to_string(INT_MAX - 1) + " of " + file_name);
      }
      result.FileName = std::move(file_name);
      result.Column = static_cast<int64_t>(hit->offset - hit->line_start) + 1;
      result.Pos.Col =
          static_cast<int16_t>(result.ColumnFits() ? result.Column : 1);
      result.Pos.Line = ClampToInt(j + 1);
      if (detail) {
        detail->offset = hit->offset;
        detail->size = hit->size;
        detail->line = std::string(text->Text().substr(
            hit->line_start, hit->line_end - hit->line_start));
      }
      break;
    }
    // The cursor keeps the line count only of the last unit, so no other
    // unit's lines need counting.
    if (i == n - 1) j = std::max(j, text->LineCount());
    FindLineIndex = 0;
    text.reset();
    ProcessMessages();
    start_line = 0;
    ++i;
  }
  FindUnitIndex = i;
  FindLineIndex = ClampToInt(j + 1);
  return result;
}

void ForEachMatchInUnits(
    std::string_view find_text, bool match_case,
    const std::function<bool(const TFindRec&, const TFindDetail&)>& visit) {
  TSteadyRun steady;  // see WalkUnit
  const TFindText wanted = PrepareFindText(find_text, match_case);

  FindUnitIndex = 0;
  FindLineIndex = 0;
  int i = 0;
  int64_t j = 0;
  TFindRec rec;
  TFindDetail detail;
  // Each FindInUnits call counts the units when it starts.
  auto count_units = [] { return ProjectUnits ? ProjectUnits->Count() : 0; };
  int n = count_units();
  while (i <= n - 1) {
    if (!ProjectUnits) throw EListError(i);
    std::string file_name =
        FindUnitFile(UnitSearchPath, ProjectUnits->Get(i), UnitExtensions());
    std::shared_ptr<TSearchText> text = LoadText(file_name);
    int64_t from_line = 0;
    while (auto hit = text->Find(wanted, match_case, from_line)) {
      rec.FileName = file_name;
      rec.Column = static_cast<int64_t>(hit->offset - hit->line_start) + 1;
      rec.Pos.Col = static_cast<int16_t>(rec.ColumnFits() ? rec.Column : 1);
      rec.Pos.Line = ClampToInt(hit->line + 1);
      detail.offset = hit->offset;
      detail.size = hit->size;
      detail.line.assign(text->Text(), hit->line_start,
                         hit->line_end - hit->line_start);
      FindUnitIndex = i;
      FindLineIndex = ClampToInt(hit->line + 1);
      if (!visit(rec, detail)) return;
      n = count_units();
      // The cursor's line is clamped to the int range; a search that would
      // come back to the same line stops with this unit instead.
      if (FindLineIndex <= hit->line) break;
      from_line = FindLineIndex;
    }
    j = from_line;
    if (i == n - 1) j = std::max(j, text->LineCount());
    FindLineIndex = 0;
    text.reset();
    ProcessMessages();
    ++i;
  }
  FindUnitIndex = i;
  FindLineIndex = ClampToInt(j + 1);
}

void ForgetSearchText() {
  delete kept_text;
  kept_text = nullptr;
}

}  // namespace tarnwick
