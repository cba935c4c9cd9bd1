#include "parser/scanner.h"

#include <algorithm>
#include <vector>

#include "parser/source_text.h"
#include "platform/byte_scan.h"
#include "platform/errors.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

constexpr std::string_view::size_type kNone = std::string_view::npos;

// One left-to-right pass that gives the same text as repeatedly deleting
// from the first `open` through the first `close`. A `close` met outside a
// comment (with no `open` before it) ends a comment opened earlier, so
// everything kept so far goes. When no `open` follows such a `close`, the
// deleting stops there: `drop_last_stray` says whether that last one still
// removes the text through it (the keyword test's final pass does, the
// stripper's loop has already ended).
std::string StripBraces(std::string_view s, char open, char close,
                        bool drop_last_stray) {
  const size_t last_open = s.rfind(open);
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    size_t brace = FindEitherByte(s, open, close, i);
    if (brace == kNone) {
      out.append(s.substr(i));
      break;
    }
    out.append(s.substr(i, brace - i));
    if (s[brace] == open) {
      size_t end = s.find(close, brace + 1);
      if (end == kNone) break;  // an unclosed comment takes the rest
      i = end + 1;
    } else if (last_open != kNone && last_open > brace) {
      out.clear();
      i = brace + 1;
    } else {
      if (drop_last_stray) {
        out.clear();
        ++brace;
      }
      out.append(s.substr(brace));
      break;
    }
  }
  return out;
}

// Answers ContainsKeyword(";", S) for a text S that grows by appending,
// in time linear in the whole text. It follows the stripping pass above:
// the result is the text after the last stray "}" that has no "{" after it
// if there is one, and otherwise what the pass keeps.
class TSemicolonTracker {
 public:
  void Feed(std::string_view text) {
    for (char c : text) {
      if (stray_pending_ && c == ';') semicolon_after_stray_ = true;
      if (in_comment_) {
        if (c == '{') stray_pending_ = false;
        if (c == '}') in_comment_ = false;
      } else if (c == '{') {
        in_comment_ = true;
        stray_pending_ = false;
      } else if (c == '}') {
        semicolon_kept_ = false;
        if (!stray_pending_) {
          stray_pending_ = true;
          semicolon_after_stray_ = false;
        }
      } else if (c == ';') {
        semicolon_kept_ = true;
      }
    }
  }
  bool Found() const {
    return stray_pending_ ? semicolon_after_stray_ : semicolon_kept_;
  }

 private:
  bool in_comment_ = false;
  bool semicolon_kept_ = false;
  bool stray_pending_ = false;
  bool semicolon_after_stray_ = false;
};

}  // namespace

bool ContainsKeyword(std::string_view keyword, std::string_view text) {
  if (FindEitherByte(text, '{', '}') == kNone) {
    return text.find(keyword) != kNone;
  }
  return StripBraces(text, '{', '}', true).find(keyword) != kNone;
}

void RemoveChar(std::string& s, char ch) { std::erase(s, ch); }

void StripBracedText(std::string& s, char open_char, char close_char) {
  if (s.find(open_char) == kNone) return;
  s = StripBraces(s, open_char, close_char, false);
}

void SplitUnitList(std::string_view text, TStrings& list) {
  std::string t(text);
  StripBracedText(t, '{', '}');
  // A "," anywhere in the rest wins over a ";" before it; once no "," is
  // left, none comes back, so each separator is searched for only once.
  bool commas_left = true;
  size_t start = 0;
  std::string item;
  while (start < t.size()) {
    size_t end = kNone;
    if (commas_left) {
      end = t.find(',', start);
      commas_left = end != kNone;
    }
    if (end == kNone) end = t.find(';', start);
    if (end == kNone) end = t.size();
    item.assign(t, start, end - start);
    if (item.find(" IN ") != kNone) {
      size_t first_quote = item.find('\'');
      size_t second_quote =
          first_quote == kNone ? kNone : item.find('\'', first_quote + 1);
      if (second_quote == kNone) {
        item.clear();
      } else {
        item = item.substr(first_quote + 1, second_quote - first_quote - 1);
        size_t dot = item.find('.');
        if (dot != kNone) item.resize(dot);
      }
    }
    RemoveChar(item, ' ');
    list.Add(item);
    start = end + 1;
  }
}

namespace {

// The collector over any random-access line source: `line_at(i)` gives
// line i for i < `count`, and `may_open(i)` is false only for a line that
// cannot open a clause, which is then passed over without being copied or
// upper-cased.
template <typename LineAt, typename MayOpen>
void CollectFromLines(size_t count, const LineAt& line_at,
                      const MayOpen& may_open, TStrings& names) {
  std::string s;
  std::string next;
  for (size_t i = 0; i < count; ++i) {
    if (!may_open(i)) continue;
    std::string_view line = line_at(i);
    s.assign(line);
    UpperCaseInPlace(s);
    if (!ContainsKeyword("USES", s)) continue;
    TSemicolonTracker semicolon;
    semicolon.Feed(s);
    for (size_t j = i + 1; !semicolon.Found(); ++j) {
      // Reading past the last line fails as the list does.
      if (j >= count) throw EListError(static_cast<long long>(j));
      next.assign(line_at(j));
      UpperCaseInPlace(next);
      semicolon.Feed(next);
      s += next;
    }
    // 1-based positions in the joined text; "USES" may be missing from the
    // raw text when braces split it, and is then taken at position 0.
    size_t uses = s.find("USES");
    size_t u = uses == kNone ? 0 : uses + 1;
    size_t p = s.find(';') + 1;
    std::string clause;
    if (p >= u + 4) clause = s.substr(u + 3, p - (u + 4) + 1);
    SplitUnitList(clause, names);
  }
}

}  // namespace

void CollectUsedUnits(const TStrings& lines, TStrings& names) {
  auto line_at = [&](size_t i) -> std::string_view {
    return lines.Get(static_cast<int>(i));
  };
  CollectFromLines(
      static_cast<size_t>(lines.Count()), line_at,
      [&](size_t i) { return MayOpenClause(line_at(i)); }, names);
}

void CollectUsedUnitsInText(std::string_view text, TStrings& names) {
  std::vector<TSourceLine> lines = SplitSourceLines(text);
  CollectFromLines(
      lines.size(), [&](size_t i) { return lines[i].text; },
      [&](size_t i) { return lines[i].may_open_clause; }, names);
}

}  // namespace tarnwick
