// The cross-unit search: finds the next occurrence of a text in the saved
// files of the project's units, going on from the process-wide cursor
// (FindUnitIndex, FindLineIndex) and moving it past what it found.
//
// It walks ProjectUnits in list order, resolving each name along
// UnitSearchPath, and lets the application process its pending messages
// after each unit without a match. Errors ("Cannot open file %s" for a
// unit that does not resolve or cannot be read, "List index out of bounds
// (%d)" for a list that shrank meanwhile) are thrown to the caller with the
// cursor as far as the search had written it.
//
// The text of the file where a search stopped is kept for the next one,
// and used again only while the file's stamp (device, inode, size and
// modification time) is unchanged; ForgetSearchText lets it go.
#ifndef TARNWICK_PARSER_SEARCH_H_
#define TARNWICK_PARSER_SEARCH_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "host/editor_pos.h"

namespace tarnwick {

// The result of one search; an empty FileName means nothing was found.
struct TFindRec {
  std::string FileName;  // as FindUnitFile returned it
  // 1-based line, and 1-based column where it fits the 16-bit field; an
  // occurrence further right has Col 1, the line's start. (0, 0) when
  // nothing was found.
  EditorPos Pos{0, 0};
  // The occurrence's true 1-based column in bytes; 0 when nothing was found.
  int64_t Column = 0;

  bool ColumnFits() const { return Column >= 1 && Column <= kMaxEditorCol; }
};

// More of an occurrence, for callers that edit the saved file themselves.
struct TFindDetail {
  size_t offset = 0;  // byte offset of the occurrence in the file
  size_t size = 0;    // its length in bytes, in its line's encoding
  std::string line;   // the occurrence's line, without its line break
};

// Searches once. `find_text` is compared byte for byte when `match_case`,
// else both it and each line are upper-cased (length-keeping) first. A
// find text of more than ASCII that is UTF-8 is compared with each line in
// that line's encoding (see TFindText). Only the first occurrence in a
// line counts. When `detail` is given and
// something is found, it is filled in.
TFindRec FindInUnits(std::string_view find_text, bool match_case,
                     TFindDetail* detail = nullptr);

// Every occurrence FindInUnits would report, called from the first unit
// until it finds nothing, in the same order and with the same cursor
// afterwards, from one pass over each unit's text: each unit is resolved
// and read once, not once per occurrence. Stops when `visit` returns false,
// with the cursor just past that occurrence. Errors are thrown as
// FindInUnits throws them, after every earlier occurrence was visited.
// The messages are pumped after each unit, where FindInUnits pumps them.
// For the terminal tool, which wants them all; the add-in's Find Next
// calls FindInUnits once per press.
void ForEachMatchInUnits(
    std::string_view find_text, bool match_case,
    const std::function<bool(const TFindRec&, const TFindDetail&)>& visit);

// Drops the text kept from the last search.
void ForgetSearchText();

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_SEARCH_H_
