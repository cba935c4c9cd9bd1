// A source file's text cut into lines by the text-list rule (CR, LF or
// CR LF; a NUL ends the text), each line marked when it may open a uses
// clause: it holds USES in any letter case, or a brace and the letters U, S,
// E, S in this order (brace comments are removed before the keyword test, so
// they may join the letters). Lines are views into the text, which must
// outlive them.
//
// One pass over the text, eight bytes at a time: this is where a walk over
// a large project spends its time.
#ifndef TARNWICK_PARSER_SOURCE_TEXT_H_
#define TARNWICK_PARSER_SOURCE_TEXT_H_

#include <string_view>
#include <vector>

namespace tarnwick {

struct TSourceLine {
  std::string_view text;
  bool may_open_clause;
};

std::vector<TSourceLine> SplitSourceLines(std::string_view text);

// The same test for one line alone. Only the ASCII letters upper-case to U,
// S and E (in UTF-8 and in Windows-1252 alike), so a line failing it cannot
// hold the keyword.
bool MayOpenClause(std::string_view line);

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_SOURCE_TEXT_H_
