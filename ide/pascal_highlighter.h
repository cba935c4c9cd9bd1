// Object Pascal syntax colours for one editor's document: keywords, the
// three comment forms (comments and directives that run over several lines
// included), strings, numbers and compiler directives in a colour of their
// own; code the conditionals leave out (TInactiveCode) is grey whatever its
// tokens. Works block by block, as QSyntaxHighlighter does: a block's user
// state is the TLexState it ends in.
//
// Owned by the document it colours (its Qt parent); the inactive code, when
// given, belongs to the editor and outlives it.
#ifndef TARNWICK_IDE_PASCAL_HIGHLIGHTER_H_
#define TARNWICK_IDE_PASCAL_HIGHLIGHTER_H_

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include "ide/editor_colors.h"
#include "ide/pascal_lexer.h"

namespace tarnwick {

class TInactiveCode;

class TPascalHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  TPascalHighlighter(QTextDocument* document, const TEditorColors& colors,
                     const TInactiveCode* inactive = nullptr);

  // The format given to a token of `kind` (an empty one for plain text).
  QTextCharFormat Format(THighlightTokenKind kind) const;
  // The format of inactive code.
  QTextCharFormat InactiveFormat() const;
  // Colours every block again with `colors`.
  void SetColors(const TEditorColors& colors);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  TEditorColors colors_;
  const TInactiveCode* inactive_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_PASCAL_HIGHLIGHTER_H_
