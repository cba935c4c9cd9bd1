// Object Pascal syntax colours for one editor's document: keywords, the
// three comment forms (comments and directives that run over several lines
// included), strings, numbers and compiler directives in a colour of their
// own. Works block by block, as QSyntaxHighlighter does: a block's user
// state is the TLexState it ends in.
//
// Owned by the document it colours (its Qt parent).
#ifndef TARNWICK_IDE_PASCAL_HIGHLIGHTER_H_
#define TARNWICK_IDE_PASCAL_HIGHLIGHTER_H_

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "ide/editor_colors.h"
#include "ide/pascal_lexer.h"

namespace tarnwick {

class TPascalHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  TPascalHighlighter(QTextDocument* document, const TEditorColors& colors);

  // The format given to a token of `kind` (an empty one for plain text).
  QTextCharFormat Format(TTokenKind kind) const;
  // Colours every block again with `colors`.
  void SetColors(const TEditorColors& colors);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  TEditorColors colors_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_PASCAL_HIGHLIGHTER_H_
