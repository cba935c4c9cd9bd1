#include "ide/source_editor.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ide/editor_diagnostics.h"
#include "ide/inactive_code.h"
#include "ide/source_file.h"
#include "platform/file_system.h"

namespace tarnwick {
namespace {

QString Quoted(const QString& path) { return "\"" + path + "\""; }

// Above this size a file is shown without colours.
constexpr size_t kHighlightLimit = 4 << 20;

int LineEndLength(const TFileFormat& format) {
  return static_cast<int>(format.line_end.size());
}

}  // namespace

TSourceEditor::TSourceEditor(QWidget* parent)
    : QPlainTextEdit(parent),
      inactive_(std::make_unique<TInactiveCode>(*document())),
      diagnostics_(std::make_unique<TEditorDiagnostics>(*document())) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setTabStopDistance(fontMetrics().horizontalAdvance(' ') * 8);
  SetUpView();
}

TSourceEditor::~TSourceEditor() = default;

bool TSourceEditor::Load(const QString& host_path, QString* error) {
  std::string bytes;
  QString reason;
  if (!ReadTextFile(host_path, &bytes, &reason)) {
    *error = "Cannot open file " + Quoted(host_path) + ": " + reason + ".";
    return false;
  }
  host_path_ = QFileInfo(host_path).absoluteFilePath();
  windows_name_ = FileSystem().FromHostPath(host_path_.toStdString());
  const QString name = QFileInfo(host_path).fileName();
  // The text widget lays out a line whole, and makes a block for every
  // line: a line of megabytes, or millions of lines, would take it minutes
  // and gigabytes.
  const bool wide = LongestLine(bytes) > kPreviewLine;
  if (wide || bytes.size() > kPreviewSize) {
    format_ = FormatOf(bytes);
    preview_ = true;
    preview_bytes_ = std::move(bytes);
    setReadOnly(true);
    SetPlainView(
        true, wide ? QString("%1 has a line longer than %2 bytes: shown read "
                             "only, without syntax colours, with long lines "
                             "cut.")
                         .arg(name)
                         .arg(kPreviewLine)
                   : QString("%1 is larger than %2 MB: shown read only, "
                             "without syntax colours, its first %3 lines "
                             "only.")
                         .arg(name)
                         .arg(kPreviewSize >> 20)
                         .arg(kPreviewLines));
    ShowPreview();
    document()->setModified(false);
    return true;
  }
  TDecodedText decoded = DecodeFileText(bytes);
  format_ = decoded.format;
  const bool huge = bytes.size() > kHighlightLimit;
  // The colours would not be seen before the whole text was read through.
  SetPlainView(huge, QString("%1 is larger than %2 MB: shown without syntax "
                             "colours.")
                         .arg(name)
                         .arg(kHighlightLimit >> 20));
  bytes = std::string();
  setPlainText(decoded.text);
  document()->setModified(false);
  return true;
}

bool TSourceEditor::Save(QString* error) {
  QString unencodable;
  const std::string bytes =
      preview_ ? preview_bytes_
               : EncodeFileText(toPlainText(), format_, &unencodable);
  if (!unencodable.isEmpty()) {
    *error = "Cannot save " + Quoted(host_path_) + ": the character \"" +
             unencodable + "\" has no place in the file's encoding, " +
             "Windows-1252.";
    return false;
  }
  if (!FileSystem().WriteFile(windows_name_, bytes)) {
    *error = "Cannot create file " + QString::fromStdString(windows_name_);
    return false;
  }
  document()->setModified(false);
  return true;
}

bool TSourceEditor::IsModified() const { return document()->isModified(); }

std::string TSourceEditor::Bytes() const {
  if (preview_) return preview_bytes_;
  return EncodeFileText(toPlainText(), format_);
}

int32_t TSourceEditor::OffsetOfCharPos(int line, int column) const {
  if (preview_) return PreviewOffset(line, column);
  int32_t offset = 0;
  const int end_length = LineEndLength(format_);
  QTextBlock block = document()->firstBlock();
  for (int at = 1; at < line && block.next().isValid(); ++at) {
    offset += EncodedLength(block.text(), format_.encoding) + end_length;
    block = block.next();
  }
  if (line > document()->blockCount()) return ByteLength();
  const int length = EncodedLength(block.text(), format_.encoding);
  return offset + std::clamp(column, 0, length);
}

int32_t TSourceEditor::ByteLength() const {
  if (preview_) return static_cast<int32_t>(preview_bytes_.size());
  int32_t length = 0;
  const int end_length = LineEndLength(format_);
  for (QTextBlock block = document()->firstBlock(); block.isValid();
       block = block.next()) {
    length += EncodedLength(block.text(), format_.encoding);
    if (block.next().isValid()) length += end_length;
  }
  return length;
}

int TSourceEditor::PositionOfOffset(int32_t offset) const {
  if (preview_) return PreviewPosition(offset);
  offset = std::max<int32_t>(offset, 0);
  const int end_length = LineEndLength(format_);
  int32_t start = 0;
  QTextBlock block = document()->firstBlock();
  for (;;) {
    const QString text = block.text();
    const int length = EncodedLength(text, format_.encoding);
    if (offset <= start + length || !block.next().isValid()) {
      return block.position() +
             static_cast<int>(CharIndexOfByteColumn(
                 text, static_cast<int>(offset - start), format_.encoding));
    }
    // Inside the line end: its start, the end of the line.
    if (offset < start + length + end_length) {
      return block.position() + static_cast<int>(text.size());
    }
    start += length + end_length;
    block = block.next();
  }
}

void TSourceEditor::ApplyEdits(const std::vector<TByteEdit>& edits) {
  if (edits.empty()) return;
  if (preview_) {
    PreviewEdits(edits);
    return;
  }
  struct TPlaced {
    int from, to;
    QString text;
  };
  // All places first, against the text before the change; then from the
  // last to the first, so that no change moves a place not yet changed.
  std::vector<TPlaced> placed;
  for (const TByteEdit& edit : edits) {
    placed.push_back({PositionOfOffset(edit.from), PositionOfOffset(edit.to),
                      DecodeText(edit.text)});
  }
  QTextCursor cursor(document());
  cursor.beginEditBlock();
  for (auto edit = placed.rbegin(); edit != placed.rend(); ++edit) {
    cursor.setPosition(edit->from);
    cursor.setPosition(std::max(edit->from, edit->to), QTextCursor::KeepAnchor);
    cursor.insertText(edit->text);
  }
  cursor.endEditBlock();
}

void TSourceEditor::ShowLineAtTop(int line) {
  // Without wrapping, the scroll bar counts lines.
  verticalScrollBar()->setValue(std::max(line, 1) - 1);
  horizontalScrollBar()->setValue(0);
}

void TSourceEditor::PlaceCursor(int line, int column) {
  QTextBlock block =
      document()->findBlockByNumber(std::clamp(line, 1, blockCount()) - 1);
  QTextCursor cursor(block);
  cursor.setPosition(
      block.position() +
      static_cast<int>(CharIndexOfByteColumn(
          block.text(), std::max(column, 1) - 1, format_.encoding)));
  setTextCursor(cursor);
}

int TSourceEditor::TopLine() const {
  return firstVisibleBlock().blockNumber() + 1;
}

}  // namespace tarnwick
