#include "ide/inactive_code.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

namespace tarnwick {

QList<QPair<int, int>> TInactiveCode::Positions() const {
  QList<QPair<int, int>> positions;
  for (const auto& [start, end] : ranges_) {
    if (end.position() > start.position()) {
      positions << qMakePair(start.position(), end.position());
    }
  }
  return positions;
}

std::pair<int, int> TInactiveCode::Set(const QList<TLspRange>& ranges) {
  QList<QPair<int, int>> wanted;
  for (const TLspRange& range : ranges) {
    const int from = DocumentPosition(document_, range.start, true);
    const int to = DocumentPosition(document_, range.end, true);
    if (to > from) wanted << qMakePair(from, to);
  }
  std::sort(wanted.begin(), wanted.end());
  QList<QPair<int, int>> merged;
  for (const auto& span : wanted) {
    if (!merged.isEmpty() && span.first <= merged.last().second) {
      merged.last().second = std::max(merged.last().second, span.second);
    } else {
      merged << span;
    }
  }
  const QList<QPair<int, int>> before = Positions();
  if (merged == before) return {-1, -1};
  // Only the blocks between the first and last difference are drawn again.
  qsizetype first = 0;
  while (first < merged.size() && first < before.size() &&
         merged[first] == before[first]) {
    ++first;
  }
  qsizetype last_new = merged.size(), last_old = before.size();
  while (last_new > first && last_old > first &&
         merged[last_new - 1] == before[last_old - 1]) {
    --last_new;
    --last_old;
  }
  int from = document_.characterCount();
  int to = 0;
  auto widen = [&](const QList<QPair<int, int>>& list, qsizetype end) {
    for (qsizetype i = first; i < end; ++i) {
      from = std::min(from, list[i].first);
      to = std::max(to, list[i].second);
    }
  };
  widen(merged, last_new);
  widen(before, last_old);
  ranges_.clear();
  for (const auto& [start, end] : merged) {
    QTextCursor a(&document_), b(&document_);
    a.setPosition(start);
    b.setPosition(end);
    ranges_.emplace_back(a, b);
  }
  return {document_.findBlock(from).blockNumber(),
          document_.findBlock(std::max(from, to - 1)).blockNumber()};
}

QList<QPair<int, int>> TInactiveCode::Spans(const QTextBlock& block) const {
  QList<QPair<int, int>> spans;
  const int block_start = block.position();
  const int block_end = block_start + block.length() - 1;
  // The first range that ends after the block starts.
  auto it = std::partition_point(
      ranges_.begin(), ranges_.end(), [&](const auto& range) {
        return range.second.position() <= block_start;
      });
  for (; it != ranges_.end() && it->first.position() <= block_end; ++it) {
    const int from = std::max(it->first.position(), block_start);
    const int to = std::min(it->second.position(), block_end);
    // An empty line inside a range still counts, as its whole width.
    if (to > from || (block.length() == 1 && it->second.position() > from)) {
      spans << qMakePair(from - block_start, to - from);
    }
  }
  return spans;
}

}  // namespace tarnwick
