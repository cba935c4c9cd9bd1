#include "ide/pascal_highlighter.h"

#include <QFont>
#include <vector>

namespace tarnwick {

TPascalHighlighter::TPascalHighlighter(QTextDocument* document,
                                       const TEditorColors& colors)
    : QSyntaxHighlighter(document), colors_(colors) {}

void TPascalHighlighter::SetColors(const TEditorColors& colors) {
  colors_ = colors;
  rehighlight();
}

QTextCharFormat TPascalHighlighter::Format(TTokenKind kind) const {
  QTextCharFormat format;
  switch (kind) {
    case TTokenKind::kKeyword:
      format.setForeground(colors_.keyword);
      format.setFontWeight(QFont::Bold);
      break;
    case TTokenKind::kComment:
      format.setForeground(colors_.comment);
      format.setFontItalic(true);
      break;
    case TTokenKind::kDirective:
      format.setForeground(colors_.directive);
      break;
    case TTokenKind::kString:
      format.setForeground(colors_.string);
      break;
    case TTokenKind::kNumber:
      format.setForeground(colors_.number);
      break;
    case TTokenKind::kIdentifier:
    case TTokenKind::kSymbol:
      break;
  }
  return format;
}

void TPascalHighlighter::highlightBlock(const QString& text) {
  const int before = previousBlockState();
  std::vector<TToken> tokens;
  const int after = LexLine(text, before < 0 ? kLexNormal : before, &tokens);
  for (const TToken& token : tokens) {
    if (token.kind == TTokenKind::kIdentifier ||
        token.kind == TTokenKind::kSymbol) {
      continue;
    }
    setFormat(token.start, token.length, Format(token.kind));
  }
  setCurrentBlockState(after);
}

}  // namespace tarnwick
