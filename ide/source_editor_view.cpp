// The parts of TSourceEditor that a reader sees: the line-number gutter,
// the syntax colours, the current line and the partners of begin/end and
// brackets. A file too large for colours, or shown as a preview, is shown
// plainly: colouring and matching are off, and PlainReason says why for
// the status bar.
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

#include "ide/code_matcher.h"
#include "ide/editor_diagnostics.h"
#include "ide/inactive_code.h"
#include "ide/line_gutter.h"
#include "ide/pascal_highlighter.h"
#include "ide/source_editor.h"

namespace tarnwick {
namespace {

// Lines read on each side of the cursor to find a begin/end's partner.
constexpr int kMatchReach = 2000;

}  // namespace

void TSourceEditor::SetUpView() {
  gutter_ = new TLineGutter(*this);
  colors_ = TEditorColors::ForPalette(palette());
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { UpdateGutterWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this,
          [this](const QRect& rect, int dy) {
            if (dy != 0) {
              gutter_->scroll(0, dy);
            } else {
              gutter_->update(0, rect.y(), gutter_->width(), rect.height());
            }
            if (rect.contains(viewport()->rect())) UpdateGutterWidth();
          });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this,
          [this] { UpdateMarks(); });
  UpdateGutterWidth();
}

void TSourceEditor::SetPlainView(bool plain, const QString& reason) {
  plain_reason_ = plain ? reason : QString();
  if (plain) {
    delete highlighter_;
    highlighter_ = nullptr;
  } else if (!highlighter_) {
    highlighter_ = new TPascalHighlighter(document(), colors_, inactive_.get());
  }
  UpdateMarks();
}

int TSourceEditor::GutterWidth() const { return gutter_->WidthNeeded(); }

void TSourceEditor::UpdateGutterWidth() {
  setViewportMargins(gutter_->WidthNeeded(), 0, 0, 0);
}

void TSourceEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  gutter_->setGeometry(area.left(), area.top(), gutter_->WidthNeeded(),
                       area.height());
}

void TSourceEditor::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  colors_ = TEditorColors::ForPalette(palette());
  if (highlighter_) highlighter_->SetColors(colors_);
  UpdateMarks();
}

void TSourceEditor::PaintGutter(QWidget& gutter, const QRect& rect) {
  QPainter painter(&gutter);
  painter.fillRect(rect, colors_.gutter_back);
  const int current = textCursor().blockNumber();
  const int width = gutter.width() - 4;
  const int height = fontMetrics().height();
  QFont bold = font();
  bold.setBold(true);
  QTextBlock block = firstVisibleBlock();
  int top =
      qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= rect.bottom()) {
    const int bottom = top + qRound(blockBoundingRect(block).height());
    if (block.isVisible() && bottom >= rect.top()) {
      const bool here = block.blockNumber() == current;
      painter.setFont(here ? bold : font());
      painter.setPen(here ? palette().color(QPalette::Text)
                          : colors_.gutter_text);
      painter.drawText(0, top, width, height, Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    }
    block = block.next();
    top = bottom;
  }
}

void TSourceEditor::UpdateMarks() {
  QList<QTextEdit::ExtraSelection> marks;
  // Inactive code first, so that the current line's mark shows over it.
  if (highlighter_) {
    for (const auto& [from, to] : inactive_->Positions()) {
      // Through the last line's end: only then is its band full width.
      const QTextBlock last = document()->findBlock(to - 1);
      const int end = std::min(last.position() + last.length(),
                               document()->characterCount() - 1);
      QTextEdit::ExtraSelection band;
      band.format.setBackground(colors_.inactive_back);
      band.format.setProperty(QTextFormat::FullWidthSelection, true);
      band.cursor = QTextCursor(document());
      band.cursor.setPosition(from);
      band.cursor.setPosition(std::max(end, to), QTextCursor::KeepAnchor);
      marks << band;
    }
  }
  QTextEdit::ExtraSelection line;
  line.format.setBackground(colors_.current_line);
  line.format.setProperty(QTextFormat::FullWidthSelection, true);
  line.cursor = textCursor();
  line.cursor.clearSelection();
  marks << line;
  TPairMark pair;
  if (plain_reason_.isEmpty() && !textCursor().hasSelection() &&
      FindPair(*document(), textCursor().position(), kMatchReach, &pair)) {
    auto mark = [&](int start, int length, const QColor& color) {
      QTextEdit::ExtraSelection selection;
      selection.format.setBackground(color);
      selection.cursor = QTextCursor(document());
      selection.cursor.setPosition(start);
      selection.cursor.setPosition(start + length, QTextCursor::KeepAnchor);
      marks << selection;
    };
    const bool found = pair.partner_length > 0;
    mark(pair.start, pair.length, found ? colors_.match : colors_.mismatch);
    if (found) mark(pair.partner_start, pair.partner_length, colors_.match);
  }
  marks << diagnostics_->Selections();
  setExtraSelections(marks);
}

}  // namespace tarnwick
