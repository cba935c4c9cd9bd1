// One editor tab: a source file's text in a QPlainTextEdit, with the
// file's own encoding and line end kept for saving, and the host contract's
// view of it in bytes of the file as saved: a line's byte column, the
// linear byte offset of a place (line ends counted as the file has them,
// CR LF as two), and edits given in such offsets.
//
// The editor tabs (TEditorTabs) own their editors; the host objects the
// add-in holds reach an editor through a QPointer and find it gone once its
// tab is closed. A freshly loaded or saved editor is unmodified; any change
// marks it, and undoing back to the saved text unmarks it again.
#ifndef TARNWICK_IDE_SOURCE_EDITOR_H_
#define TARNWICK_IDE_SOURCE_EDITOR_H_

#include <QPlainTextEdit>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/editor_colors.h"
#include "ide/lsp_diagnostic.h"
#include "ide/text_encoding.h"

class QMenu;

namespace tarnwick {

class TEditorDiagnostics;
class TInactiveCode;
class TLineGutter;
class TPascalHighlighter;

// One change in byte offsets of the text before the change: the bytes
// [from, to) give way to `text` (a byte string, decoded by its own bytes).
struct TByteEdit {
  int32_t from = 0;
  int32_t to = 0;
  std::string text;
};

class TSourceEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TSourceEditor(QWidget* parent = nullptr);
  ~TSourceEditor() override;

  // Reads the file at `host_path`. False, with a message for the user in
  // `error`, when it cannot be read or is no text; the editor is then
  // unchanged.
  bool Load(const QString& host_path, QString* error);
  // Writes the text back in the file's own encoding and line ends, atomically.
  // False, with the reason in `error`, when that fails; the file on disk is
  // then untouched and the editor stays marked.
  bool Save(QString* error);

  const QString& HostPath() const { return host_path_; }
  // The file's name as the add-in spells paths ("Z:\home\me\Main.pas").
  const std::string& WindowsName() const { return windows_name_; }
  const TFileFormat& Format() const { return format_; }
  bool IsModified() const;
  // The text as the file would be saved now.
  std::string Bytes() const;

  // The byte offset of the 0-based byte column `column` of the 1-based
  // `line`. A column past the line's end gives its end, a line past the
  // last one the text's end.
  int32_t OffsetOfCharPos(int line, int column) const;
  // The byte length of the text as it would be saved.
  int32_t ByteLength() const;
  // The document position of byte offset `offset`, clamped to the text; an
  // offset inside a character or a line end names its start.
  int PositionOfOffset(int32_t offset) const;
  // Applies `edits` (ascending, not overlapping) as one undoable step.
  void ApplyEdits(const std::vector<TByteEdit>& edits);

  // Scrolls so that the 1-based `line` is the top line, fully to the left.
  void ShowLineAtTop(int line);
  // Puts the cursor on the 1-based byte column `column` of `line`.
  void PlaceCursor(int line, int column);
  // The 1-based line of the first line shown.
  int TopLine() const;

  // True when the file is too large to edit in the text widget: a line
  // longer than kPreviewLine bytes, or more than kPreviewSize bytes. The
  // editor then shows, read only, at most kPreviewLines lines, each cut at
  // kPreviewLine bytes, and works on the file's bytes themselves (see
  // source_editor_preview.cpp).
  bool IsPreview() const { return preview_; }
  static constexpr size_t kPreviewLine = 20000;
  static constexpr size_t kPreviewSize = 16 << 20;
  static constexpr int kPreviewLines = 100000;

  // Why the text is shown without syntax colours (a file too large for
  // them), or empty when it is coloured.
  const QString& PlainReason() const { return plain_reason_; }
  bool Highlighted() const { return highlighter_ != nullptr; }
  // The line-number gutter's width now.
  int GutterWidth() const;
  // Draws the gutter's part `rect`; called by the gutter.
  void PaintGutter(QWidget& gutter, const QRect& rect);

  // What the language server says about the text (source_editor_assist.cpp).
  // The code the conditionals leave out, drawn grey on a grey band.
  void SetInactiveCode(const QList<TLspRange>& ranges);
  // The inactive ranges now, as document positions.
  QList<QPair<int, int>> InactivePositions() const;
  // The diagnostics, underlined; their messages show as tooltips.
  void SetDiagnostics(const QList<TLspDiagnostic>& diagnostics);
  const TEditorDiagnostics& Diagnostics() const { return *diagnostics_; }
  // The position of the character under `point` (viewport coordinates),
  // or -1 when no character is there.
  int PositionAt(const QPoint& point) const;

  // Ctrl+click on the text: the position clicked.
  std::function<void(int position)> OnFollow;
  // The mouse rests on the text: the position and the place on the screen
  // for a tooltip. Without a handler, a diagnostic's message shows.
  std::function<void(int position, const QPoint& global)> OnHover;
  // The context menu is about to show for `position`: room to add to it.
  std::function<void(QMenu& menu, int position)> OnContextMenu;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void SetUpView();
  // Turns colours and matching off (`plain`, with the reason for the user)
  // or on.
  void SetPlainView(bool plain, const QString& reason);
  void UpdateGutterWidth();
  // The current line's mark and the begin/end or bracket pair at the cursor.
  void UpdateMarks();

  void ShowPreview();
  int32_t PreviewOffset(int line, int column) const;
  int PreviewPosition(int32_t offset) const;
  void PreviewEdits(const std::vector<TByteEdit>& edits);

  bool preview_ = false;
  std::string preview_bytes_;  // the text, while preview_
  TLineGutter* gutter_ = nullptr;
  TPascalHighlighter* highlighter_ = nullptr;
  std::unique_ptr<TInactiveCode> inactive_;
  std::unique_ptr<TEditorDiagnostics> diagnostics_;
  TEditorColors colors_;
  QString plain_reason_;
  QString host_path_;
  std::string windows_name_;
  TFileFormat format_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_SOURCE_EDITOR_H_
