// The parts of TSourceEditor that show what the language server knows:
// inactive code, diagnostics, and the mouse's ways of asking (Ctrl+click,
// resting on a name, the context menu). The editor only draws and reports;
// the project's language service asks the server and answers.
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include "ide/editor_diagnostics.h"
#include "ide/inactive_code.h"
#include "ide/pascal_highlighter.h"
#include "ide/source_editor.h"

namespace tarnwick {

void TSourceEditor::SetInactiveCode(const QList<TLspRange>& ranges) {
  if (preview_) return;
  const auto [first, last] = inactive_->Set(ranges);
  if (first < 0) return;
  if (highlighter_) {
    for (QTextBlock block = document()->findBlockByNumber(first);
         block.isValid() && block.blockNumber() <= last; block = block.next()) {
      highlighter_->rehighlightBlock(block);
    }
  }
  UpdateMarks();
}

QList<QPair<int, int>> TSourceEditor::InactivePositions() const {
  return inactive_->Positions();
}

void TSourceEditor::SetDiagnostics(const QList<TLspDiagnostic>& diagnostics) {
  if (preview_) return;
  diagnostics_->Set(diagnostics);
  UpdateMarks();
}

int TSourceEditor::PositionAt(const QPoint& point) const {
  const QTextBlock block = cursorForPosition(point).block();
  if (!block.isValid() || !block.layout()) return -1;
  const QPointF local =
      QPointF(point) -
      blockBoundingGeometry(block).translated(contentOffset()).topLeft();
  const QTextLayout& layout = *block.layout();
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    if (local.y() < line.y() || local.y() >= line.y() + line.height()) {
      continue;
    }
    // Only a character under the point counts, not the nearest one.
    if (local.x() < line.x() ||
        local.x() >= line.x() + line.naturalTextWidth()) {
      return -1;
    }
    const int index = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    return block.position() + index;
  }
  return -1;
}

bool TSourceEditor::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) {
    return QPlainTextEdit::viewportEvent(event);
  }
  auto* help = static_cast<QHelpEvent*>(event);
  const int position = PositionAt(help->pos());
  if (position < 0) {
    QToolTip::hideText();
    return true;
  }
  if (OnHover) {
    OnHover(position, help->globalPos());
    return true;
  }
  QStringList messages;
  for (const TLspDiagnostic& d : diagnostics_->At(position)) {
    messages << d.message;
  }
  if (messages.isEmpty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), messages.join('\n'), viewport());
  }
  return true;
}

void TSourceEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton &&
      event->modifiers() == Qt::ControlModifier && OnFollow) {
    const int position = PositionAt(event->position().toPoint());
    if (position >= 0) {
      QTextCursor cursor(document());
      cursor.setPosition(position);
      setTextCursor(cursor);
      OnFollow(position);
      event->accept();
      return;
    }
  }
  QPlainTextEdit::mousePressEvent(event);
}

void TSourceEditor::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
  if (OnContextMenu) {
    // The menu is about the place clicked; the cursor goes there unless
    // the click was inside the selection.
    int position = PositionAt(event->pos());
    if (position < 0) position = textCursor().position();
    const QTextCursor cursor = textCursor();
    if (position < cursor.selectionStart() ||
        position > cursor.selectionEnd()) {
      QTextCursor moved(document());
      moved.setPosition(position);
      setTextCursor(moved);
    }
    OnContextMenu(*menu, position);
  }
  menu->exec(event->globalPos());
}

}  // namespace tarnwick
