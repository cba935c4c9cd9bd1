// Searches arbitrary bytes (a find text, then a file's text) through every
// occurrence, with and without match case, and checks each hit against a
// literal search of each line by itself. Then the text, cut in two units,
// is searched across units both ways, by repeated single searches and by
// the one pass per unit, which must report the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "parser/search.h"
#include "parser/search_text.h"
#include "parser/state.h"
#include "platform/mem_file_system.h"
#include "platform/text_list.h"
#include "platform/upcase.h"

namespace {

std::string Describe(const tarnwick::TFindRec& rec,
                     const tarnwick::TFindDetail& detail) {
  return rec.FileName + ":" + std::to_string(rec.Pos.Line) + ":" +
         std::to_string(rec.Column) + ":" + std::to_string(detail.offset) +
         ":" + detail.line + "\n";
}

void CompareAcrossUnits(const std::string& find, const std::string& text) {
  using namespace tarnwick;
  TMemFileSystem fs("Z:\\");
  TScopedFileSystem scoped(&fs);
  size_t cut = text.size() / 2;
  fs.AddFile("Z:\\p\\A.pas", text.substr(0, cut));
  fs.AddFile("Z:\\p\\B.pas", text.substr(cut));
  InitializeParserUnit();
  UnitSearchPath = "Z:\\p";
  for (const char* name : {"A", "B", "A"}) ProjectUnits->Add(name);
  for (bool match_case : {true, false}) {
    std::string by_searches, by_pass;
    FindUnitIndex = 0;
    FindLineIndex = 0;
    for (;;) {
      TFindDetail detail;
      TFindRec rec = FindInUnits(find, match_case, &detail);
      if (rec.FileName.empty()) break;
      by_searches += Describe(rec, detail);
    }
    const int unit_index = FindUnitIndex, line_index = FindLineIndex;
    ForEachMatchInUnits(find, match_case,
                        [&](const TFindRec& rec, const TFindDetail& detail) {
                          by_pass += Describe(rec, detail);
                          return true;
                        });
    if (by_pass != by_searches || FindUnitIndex != unit_index ||
        FindLineIndex != line_index) {
      __builtin_trap();
    }
  }
  FinalizeParserUnit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t find_size = std::min<size_t>(data[0] % 8, size - 1);
  std::string find(reinterpret_cast<const char*>(data + 1), find_size);
  std::string text(reinterpret_cast<const char*>(data + 1 + find_size),
                   size - 1 - find_size);
  std::vector<std::string> lines = tarnwick::SplitTextLines(text);
  for (bool match_case : {true, false}) {
    std::string wanted = find;
    if (!match_case) tarnwick::UpperCaseInPlace(wanted);
    tarnwick::TSearchText search(text);
    if (search.LineCount() != static_cast<int64_t>(lines.size())) {
      __builtin_trap();
    }
    int64_t from = 0;
    for (;;) {
      // The literal search: the first line from `from` on that holds it.
      int64_t want_line = -1;
      size_t want_col = 0;
      for (size_t j = from; !wanted.empty() && j < lines.size(); ++j) {
        std::string line = lines[j];
        if (!match_case) tarnwick::UpperCaseInPlace(line);
        size_t at = line.find(wanted);
        if (at != std::string::npos) {
          want_line = static_cast<int64_t>(j);
          want_col = at;
          break;
        }
      }
      auto hit = search.Find(wanted, match_case, from);
      if (!hit) {
        if (want_line >= 0) __builtin_trap();
        break;
      }
      if (hit->line != want_line || hit->offset - hit->line_start != want_col ||
          text.compare(hit->line_start, hit->line_end - hit->line_start,
                       lines[want_line]) != 0) {
        __builtin_trap();
      }
      from = hit->line + 1;
    }
  }
  CompareAcrossUnits(find, text);
  return 0;
}
