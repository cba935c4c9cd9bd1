// An occurrence the cross-unit search found, in the IDE's editor: showing
// it, checking
// that the editor's buffer still holds the find text there, and replacing
// it through an undoable writer. The search reads the saved file while the
// editor holds the buffer, which may differ (unsaved edits, replacements
// not yet saved), so nothing is replaced where the buffer differs.
//
// The editor is borrowed for the call; every host object obtained here is
// let go before returning, except the editor ShowOccurrence hands back.
#ifndef TARNWICK_SHELL_OCCURRENCE_H_
#define TARNWICK_SHELL_OCCURRENCE_H_

#include <string>
#include <string_view>

#include "host/host_ref.h"
#include "host/tool_intf.h"
#include "parser/search.h"

namespace tarnwick {

// Opens the occurrence's file in the IDE if needed and puts the editor's
// view on it. Returns the file's editor.
THostRef<TIdeEditor> ShowOccurrence(TIdeServices& services,
                                    const TFindRec& found);

// True when `found`'s column fits the editor's and the buffer holds
// `find_text` there, compared as the search compares: in the encoding of
// the occurrence's saved line (`detail.line`), which is how the editor's
// reader hands out the buffer.
bool EditorHoldsOccurrence(TIdeEditor& editor, const TFindRec& found,
                           const TFindDetail& detail,
                           std::string_view find_text, bool match_case);

// The typed `replace_text` in the encoding of the editor's file: as it is
// in a buffer that is valid UTF-8, else in Windows-1252. False when
// Windows-1252 cannot hold it. The buffer is read only for a replacement
// of more than ASCII.
bool ReplacementInEditor(TIdeEditor& editor, const std::string& replace_text,
                         std::string* out);

// Replaces the `find_length` bytes at `found` by `replace_text` (bytes as
// the file holds them), as one undoable change.
void ReplaceOccurrence(TIdeEditor& editor, const TFindRec& found,
                       size_t find_length, const std::string& replace_text);

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_OCCURRENCE_H_
