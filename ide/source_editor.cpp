#include "ide/source_editor.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "ide/source_file.h"
#include "platform/file_system.h"

namespace tarnwick {
namespace {

QString Quoted(const QString& path) { return "\"" + path + "\""; }

int LineEndLength(const TFileFormat& format) {
  return static_cast<int>(format.line_end.size());
}

}  // namespace

TSourceEditor::TSourceEditor(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setTabStopDistance(fontMetrics().horizontalAdvance(' ') * 8);
}

bool TSourceEditor::Load(const QString& host_path, QString* error) {
  std::string bytes;
  QString reason;
  if (!ReadTextFile(host_path, &bytes, &reason)) {
    *error = "Cannot open file " + Quoted(host_path) + ": " + reason + ".";
    return false;
  }
  TDecodedText decoded = DecodeFileText(bytes);
  host_path_ = QFileInfo(host_path).absoluteFilePath();
  windows_name_ = FileSystem().FromHostPath(host_path_.toStdString());
  format_ = decoded.format;
  setPlainText(decoded.text);
  document()->setModified(false);
  return true;
}

bool TSourceEditor::Save(QString* error) {
  QString unencodable;
  const std::string bytes =
      EncodeFileText(toPlainText(), format_, &unencodable);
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
  return EncodeFileText(toPlainText(), format_);
}

int32_t TSourceEditor::OffsetOfCharPos(int line, int column) const {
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
