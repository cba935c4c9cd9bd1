// The parts of one editor's text that the conditionals leave out for the
// project's defines and target, as the language server last said. Each
// range is held by a pair of text cursors, so it moves with the text as
// the user types until the server's next word on it; the ranges stay in
// the order of their starts, since edits never reorder cursors.
//
// Owned by its editor; it refers to the editor's document, which it must
// not outlive.
#ifndef TARNWICK_IDE_INACTIVE_CODE_H_
#define TARNWICK_IDE_INACTIVE_CODE_H_

#include <QList>
#include <QPair>
#include <QTextCursor>
#include <utility>
#include <vector>

#include "ide/lsp_locations.h"

class QTextBlock;
class QTextDocument;

namespace tarnwick {

class TInactiveCode {
 public:
  explicit TInactiveCode(QTextDocument& document) : document_(document) {}

  // Takes the server's ranges (in any order; overlaps merge). Returns the
  // first and last block numbers whose drawing changes, or {-1, -1} when
  // none does.
  std::pair<int, int> Set(const QList<TLspRange>& ranges);
  bool Empty() const { return ranges_.empty(); }

  // The inactive spans of `block`: start and length within the block.
  QList<QPair<int, int>> Spans(const QTextBlock& block) const;
  // The ranges now, as document positions.
  QList<QPair<int, int>> Positions() const;

 private:
  QTextDocument& document_;
  std::vector<std::pair<QTextCursor, QTextCursor>> ranges_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_INACTIVE_CODE_H_
