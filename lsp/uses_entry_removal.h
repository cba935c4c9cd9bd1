// Where to cut a source text to remove one entry of a uses clause: the
// quick fix for an entry nothing is used from. The entry goes with the
// comma that separates it from its neighbour; the only entry of a clause
// takes the whole clause ("uses X;") with it.
//
// Only plain text is cut: when a comment or a compiler directive stands
// between the entry and what would be cut with it, there is no answer,
// since cutting there could drop a {$IFDEF} or a note the user wrote.
//
// A plain function over the caller's text.
#ifndef TARNWICK_LSP_USES_ENTRY_REMOVAL_H_
#define TARNWICK_LSP_USES_ENTRY_REMOVAL_H_

#include <cstddef>
#include <string_view>

namespace tarnwick {

struct TTextCut {
  size_t begin = 0;
  size_t end = 0;  // bytes [begin, end) go
};

// The cut that removes the entry whose name is at [name_begin, name_end)
// of `text` (with its "in 'path'", if any); false when there is none to
// make safely.
bool UsesEntryCut(std::string_view text, size_t name_begin, size_t name_end,
                  TTextCut* cut);

}  // namespace tarnwick

#endif  // TARNWICK_LSP_USES_ENTRY_REMOVAL_H_
