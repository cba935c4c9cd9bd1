// TSourceEditor's preview of a file too large for the text widget to lay
// out in reasonable time and memory (a 50 MB file on one line, or of a
// million lines): the file's bytes are the text, kept as they are, and the
// widget shows a read-only copy of the first kPreviewLines lines, each cut
// at kPreviewLine bytes. A place beyond them is shown at the copy's end. The
// host contract reads and edits the bytes, so the add-in sees the whole
// file; saving writes them back.
#include <QTextBlock>
#include <algorithm>

#include "ide/source_editor.h"

namespace tarnwick {
namespace {

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The length of the line end at `at` (CR LF counts as one), 0 when none.
size_t LineEndAt(const std::string& bytes, size_t at) {
  if (at >= bytes.size() || !IsLineEnd(bytes[at])) return 0;
  return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n'
             ? 2
             : 1;
}

size_t LineEnd(const std::string& bytes, size_t start) {
  size_t end = start;
  while (end < bytes.size() && !IsLineEnd(bytes[end])) ++end;
  return end;
}

}  // namespace

void TSourceEditor::ShowPreview() {
  QString shown;
  size_t start = 0;
  for (int lines = 1;; ++lines) {
    const size_t end = LineEnd(preview_bytes_, start);
    size_t cut = std::min(end - start, kPreviewLine);
    // Not inside a UTF-8 character.
    if (format_.encoding == TEncoding::kUtf8) {
      while (cut > 0 && cut < end - start &&
             (preview_bytes_[start + cut] & 0xC0) == 0x80) {
        --cut;
      }
    }
    shown += DecodeText(std::string_view(preview_bytes_).substr(start, cut));
    const size_t end_length = LineEndAt(preview_bytes_, end);
    if (end_length == 0 || lines == kPreviewLines) break;
    shown += '\n';
    start = end + end_length;
  }
  const int line = textCursor().blockNumber();
  const bool modified = document()->isModified();
  setPlainText(shown);
  document()->setModified(modified);
  if (line > 0) PlaceCursor(line + 1, 1);
}

int32_t TSourceEditor::PreviewOffset(int line, int column) const {
  size_t start = 0;
  for (int at = 1; at < line; ++at) {
    const size_t end = LineEnd(preview_bytes_, start);
    const size_t end_length = LineEndAt(preview_bytes_, end);
    if (end_length == 0) return ByteLength();
    start = end + end_length;
  }
  const size_t length = LineEnd(preview_bytes_, start) - start;
  return static_cast<int32_t>(
      start + std::clamp<size_t>(std::max(column, 0), 0, length));
}

int TSourceEditor::PreviewPosition(int32_t offset) const {
  const size_t target =
      std::min<size_t>(std::max<int32_t>(offset, 0), preview_bytes_.size());
  size_t start = 0;
  int line = 0;
  for (;;) {
    const size_t end = LineEnd(preview_bytes_, start);
    const size_t end_length = LineEndAt(preview_bytes_, end);
    if (target <= end || end_length == 0) break;
    start = end + end_length;
    ++line;
  }
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid()) return document()->characterCount() - 1;
  // A place beyond the cut is shown at the shown line's end.
  return block.position() +
         static_cast<int>(CharIndexOfByteColumn(
             block.text(), static_cast<int>(target - start), format_.encoding));
}

void TSourceEditor::PreviewEdits(const std::vector<TByteEdit>& edits) {
  const int32_t size = static_cast<int32_t>(preview_bytes_.size());
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    const int32_t from = std::clamp(edit->from, 0, size);
    const int32_t to = std::clamp(edit->to, from, size);
    preview_bytes_.replace(from, to - from, edit->text);
  }
  document()->setModified(true);
  ShowPreview();
}

}  // namespace tarnwick
