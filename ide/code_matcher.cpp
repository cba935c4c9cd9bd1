#include "ide/code_matcher.h"

#include <QTextBlock>
#include <algorithm>
#include <vector>

#include "ide/pascal_lexer.h"

namespace tarnwick {
namespace {

enum class TRole { kNone, kOpen, kClose, kOpenBracket, kCloseBracket };

struct TWord {
  int position;  // in the document
  int length;
  THighlightTokenKind kind;
  QString upper;  // keywords and symbols only
};

int StartState(const QTextBlock& block) {
  const QTextBlock previous = block.previous();
  const int state = previous.isValid() ? previous.userState() : kLexNormal;
  return state < 0 ? kLexNormal : state;
}

// The significant tokens of the blocks [first, last], comments left out.
std::vector<TWord> WordsOf(QTextBlock first, const QTextBlock& last) {
  std::vector<TWord> words;
  std::vector<THighlightToken> tokens;
  int state = StartState(first);
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    const QString text = block.text();
    tokens.clear();
    state = LexLine(text, state, &tokens);
    for (const THighlightToken& t : tokens) {
      if (t.kind == THighlightTokenKind::kComment ||
          t.kind == THighlightTokenKind::kDirective)
        continue;
      TWord word{block.position() + t.start, t.length, t.kind, {}};
      if (t.kind == THighlightTokenKind::kKeyword ||
          t.kind == THighlightTokenKind::kSymbol)
        word.upper = text.mid(t.start, t.length).toUpper();
      words.push_back(std::move(word));
    }
    if (block == last) break;
  }
  return words;
}

// What the word at `i` does to the nesting; `in_record` says whether the
// innermost open word is a record (whose variant part has no end of its
// own).
TRole RoleOf(const std::vector<TWord>& words, size_t i, bool in_record) {
  const TWord& w = words[i];
  if (w.kind == THighlightTokenKind::kSymbol) {
    if (w.upper == "(" || w.upper == "[") return TRole::kOpenBracket;
    if (w.upper == ")" || w.upper == "]") return TRole::kCloseBracket;
    return TRole::kNone;
  }
  if (w.kind != THighlightTokenKind::kKeyword) return TRole::kNone;
  const QString& u = w.upper;
  if (u == "END" || u == "UNTIL") return TRole::kClose;
  if (u == "BEGIN" || u == "TRY" || u == "ASM" || u == "RECORD" ||
      u == "REPEAT") {
    return TRole::kOpen;
  }
  if (u == "CASE") return in_record ? TRole::kNone : TRole::kOpen;
  if (u == "CLASS" || u == "OBJECT" || u == "INTERFACE" ||
      u == "DISPINTERFACE") {
    // A type's body: "= class(...)" but not "= class;" nor "class of".
    const bool after_equals = i > 0 && words[i - 1].upper == "=";
    const QString next = i + 1 < words.size() ? words[i + 1].upper : "";
    if (after_equals && next != ";" && next != "OF") return TRole::kOpen;
  }
  return TRole::kNone;
}

}  // namespace

bool FindPair(const QTextDocument& document, int position, int reach,
              TPairMark* mark) {
  const QTextBlock here = document.findBlock(position);
  if (!here.isValid()) return false;
  const QTextBlock first =
      document.findBlockByNumber(std::max(0, here.blockNumber() - reach));
  QTextBlock last = document.findBlockByNumber(here.blockNumber() + reach);
  if (!last.isValid()) last = document.lastBlock();
  const std::vector<TWord> words = WordsOf(first, last);

  // The word under the cursor, or the one just before it.
  int target = -1;
  for (size_t i = 0; i < words.size(); ++i) {
    const TWord& w = words[i];
    if (w.position > position) break;
    if (position <= w.position + w.length) target = static_cast<int>(i);
    if (position < w.position + w.length) break;
  }
  if (target < 0) return false;

  struct TOpen {
    size_t word;
    bool record;
  };
  std::vector<TOpen> blocks;
  std::vector<size_t> brackets;
  std::vector<int> partner(words.size(), -1);
  std::vector<TRole> roles(words.size(), TRole::kNone);
  for (size_t i = 0; i < words.size(); ++i) {
    const bool in_record = !blocks.empty() && blocks.back().record;
    const TRole role = RoleOf(words, i, in_record);
    roles[i] = role;
    switch (role) {
      case TRole::kOpen:
        blocks.push_back({i, words[i].upper == "RECORD"});
        break;
      case TRole::kClose:
        if (!blocks.empty()) {
          partner[i] = static_cast<int>(blocks.back().word);
          partner[blocks.back().word] = static_cast<int>(i);
          blocks.pop_back();
        }
        break;
      case TRole::kOpenBracket:
        brackets.push_back(i);
        break;
      case TRole::kCloseBracket:
        if (!brackets.empty()) {
          partner[i] = static_cast<int>(brackets.back());
          partner[brackets.back()] = static_cast<int>(i);
          brackets.pop_back();
        }
        break;
      case TRole::kNone:
        break;
    }
  }
  if (roles[target] == TRole::kNone) return false;
  // A unit's closing "end." has no begin of its own.
  const bool unit_end = words[target].upper == "END" &&
                        static_cast<size_t>(target) + 1 < words.size() &&
                        words[target + 1].upper == ".";
  if (partner[target] < 0 && unit_end) return false;
  const TWord& w = words[target];
  *mark = {w.position, w.length, 0, 0};
  if (partner[target] >= 0) {
    const TWord& p = words[partner[target]];
    mark->partner_start = p.position;
    mark->partner_length = p.length;
  }
  return true;
}

}  // namespace tarnwick
