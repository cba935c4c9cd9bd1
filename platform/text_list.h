// The one plain-text format the system reads and writes: 8-bit text, one
// string per line. Reading ends a line at CR, at LF or at CR LF, and a NUL
// ends the text; a final line break adds no empty line. Writing ends every
// line, the last one too, with CR LF.
#ifndef TARNWICK_PLATFORM_TEXT_LIST_H_
#define TARNWICK_PLATFORM_TEXT_LIST_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_scan.h"
#include "platform/string_list.h"

namespace tarnwick {

// Splits `text` into lines by the reading rule above.
std::vector<std::string> SplitTextLines(std::string_view text);
// Calls `add` with each line of `text`, in order, without building a vector.
template <typename AddLine>
void ForEachTextLine(std::string_view text, AddLine add);

// Joins `lines` by the writing rule above.
std::string JoinTextLines(const TStrings& lines);

// The whole file; throws EFOpenError with `file_name` when it cannot be
// read.
std::string ReadTextFile(std::string_view file_name);

// Replaces `list`'s strings by the lines of the file; throws EFOpenError
// with `file_name` when the file cannot be read, leaving `list` unchanged.
void LoadTextList(std::string_view file_name, TStrings& list);
// Writes `list` to the file atomically, as the program's own file: a
// symbolic link in its place is replaced, never written through. Throws
// EFCreateError with `file_name` when it cannot be written, leaving any old
// file unchanged.
void SaveTextList(std::string_view file_name, const TStrings& list);

template <typename AddLine>
void ForEachTextLine(std::string_view text, AddLine add) {
  size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    i = FindEitherByte(text, '\r', '\n', i);
    if (i == std::string_view::npos) i = text.size();
    add(text.substr(start, i - start));
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TEXT_LIST_H_
