#include "ide/editor_diagnostics.h"

#include <QColor>
#include <QTextDocument>

namespace tarnwick {

void TEditorDiagnostics::Set(const QList<TLspDiagnostic>& diagnostics) {
  marks_.clear();
  for (const TLspDiagnostic& diagnostic : diagnostics) {
    const int from = DocumentPosition(document_, diagnostic.range.start, true);
    int to = DocumentPosition(document_, diagnostic.range.end, true);
    // A mark of no width still shows: one character, where there is one.
    if (to == from && to < document_.characterCount() - 1) ++to;
    QTextCursor range(&document_);
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    marks_.push_back({range, diagnostic});
  }
}

TLspDiagnostic TEditorDiagnostics::Now(const TMark& mark) const {
  TLspDiagnostic diagnostic = mark.diagnostic;
  diagnostic.range.start = PositionInDocument(document_, mark.range.anchor());
  diagnostic.range.end = PositionInDocument(document_, mark.range.position());
  return diagnostic;
}

QList<TLspDiagnostic> TEditorDiagnostics::At(int position) const {
  QList<TLspDiagnostic> found;
  for (const TMark& mark : marks_) {
    if (mark.range.selectionStart() <= position &&
        position <= mark.range.selectionEnd()) {
      found << Now(mark);
    }
  }
  return found;
}

QList<TLspDiagnostic> TEditorDiagnostics::All() const {
  QList<TLspDiagnostic> all;
  for (const TMark& mark : marks_) all << Now(mark);
  return all;
}

QTextCharFormat TEditorDiagnostics::FormatOf(const TLspDiagnostic& diagnostic) {
  QTextCharFormat format;
  if (diagnostic.unnecessary) {
    format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    format.setUnderlineColor(QColor(0x80, 0x80, 0x80));
    return format;
  }
  switch (diagnostic.severity) {
    case TLspDiagnostic::kError:
      format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
      format.setUnderlineColor(QColor(0xe0, 0x00, 0x00));
      break;
    case TLspDiagnostic::kWarning:
      format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
      format.setUnderlineColor(QColor(0xd0, 0x90, 0x00));
      break;
    default:
      format.setUnderlineStyle(QTextCharFormat::DotLine);
      format.setUnderlineColor(QColor(0x30, 0x70, 0xd0));
      break;
  }
  return format;
}

QList<QTextEdit::ExtraSelection> TEditorDiagnostics::Selections() const {
  QList<QTextEdit::ExtraSelection> selections;
  for (const TMark& mark : marks_) {
    if (!mark.range.hasSelection()) continue;
    QTextEdit::ExtraSelection selection;
    selection.cursor = mark.range;
    selection.format = FormatOf(mark.diagnostic);
    selections << selection;
  }
  return selections;
}

}  // namespace tarnwick
