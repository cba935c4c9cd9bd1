#include "ide/pascal_highlighter.h"

#include <QFont>
#include <vector>

#include "ide/inactive_code.h"

namespace tarnwick {

TPascalHighlighter::TPascalHighlighter(QTextDocument* document,
                                       const TEditorColors& colors,
                                       const TInactiveCode* inactive)
    : QSyntaxHighlighter(document), colors_(colors), inactive_(inactive) {}

QTextCharFormat TPascalHighlighter::InactiveFormat() const {
  QTextCharFormat format;
  format.setForeground(colors_.inactive_text);
  return format;
}

void TPascalHighlighter::SetColors(const TEditorColors& colors) {
  colors_ = colors;
  rehighlight();
}

QTextCharFormat TPascalHighlighter::Format(THighlightTokenKind kind) const {
  QTextCharFormat format;
  switch (kind) {
    case THighlightTokenKind::kKeyword:
      format.setForeground(colors_.keyword);
      format.setFontWeight(QFont::Bold);
      break;
    case THighlightTokenKind::kComment:
      format.setForeground(colors_.comment);
      format.setFontItalic(true);
      break;
    case THighlightTokenKind::kDirective:
      format.setForeground(colors_.directive);
      break;
    case THighlightTokenKind::kString:
      format.setForeground(colors_.string);
      break;
    case THighlightTokenKind::kNumber:
      format.setForeground(colors_.number);
      break;
    case THighlightTokenKind::kIdentifier:
    case THighlightTokenKind::kSymbol:
      break;
  }
  return format;
}

void TPascalHighlighter::highlightBlock(const QString& text) {
  const int before = previousBlockState();
  std::vector<THighlightToken> tokens;
  const int after = LexLine(text, before < 0 ? kLexNormal : before, &tokens);
  for (const THighlightToken& token : tokens) {
    if (token.kind == THighlightTokenKind::kIdentifier ||
        token.kind == THighlightTokenKind::kSymbol) {
      continue;
    }
    setFormat(token.start, token.length, Format(token.kind));
  }
  if (inactive_ && !inactive_->Empty()) {
    for (const auto& [start, length] : inactive_->Spans(currentBlock())) {
      setFormat(start, length, InactiveFormat());
    }
  }
  setCurrentBlockState(after);
}

}  // namespace tarnwick
