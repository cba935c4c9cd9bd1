// The uses-clause scanner: extracts the unit names of the uses clauses of
// Object Pascal source lines. It knows brace comments, the keyword USES, the
// ";" that ends a clause, the "," between names and the form NAME IN 'FILE',
// and finds everything by plain case-sensitive substring search in
// upper-cased text; it does not tokenise. Positions are 1-based in the
// descriptions below.
//
// Everything here is linear in the length of the text it is given.
#ifndef TARNWICK_PARSER_SCANNER_H_
#define TARNWICK_PARSER_SCANNER_H_

#include <string>
#include <string_view>

#include "platform/string_list.h"

namespace tarnwick {

// True when `keyword` occurs in `text` once brace comments are removed. A
// "}" with no "{" before it ends a comment opened earlier: the text through
// it goes. Whole words are not required.
bool ContainsKeyword(std::string_view keyword, std::string_view text);

// Removes every occurrence of `ch` from `s`.
void RemoveChar(std::string& s, char ch);

// Removes the passages from `open_char` through the next `close_char`; an
// unclosed one removes the rest of `s`, and a `close_char` before the first
// `open_char` removes the text through it while an `open_char` remains.
void StripBracedText(std::string& s, char open_char, char close_char);

// Appends the items of a "," or ";" separated list to `list`, brace
// comments dropped, every blank removed, and NAME IN 'DIR\FILE.EXT' replaced
// by DIR\FILE. Empty items are appended too.
void SplitUnitList(std::string_view text, TStrings& list);

// Appends the names of every uses clause of `lines` to `names`, upper-cased,
// in order. A clause that is still open after the last line raises
// EListError for the index `lines.Count()`; that clause's names are lost.
void CollectUsedUnits(const TStrings& lines, TStrings& names);

// The same on the whole text of a source file, cut into lines by the
// text-list rule, without building a list of strings.
void CollectUsedUnitsInText(std::string_view text, TStrings& names);

}  // namespace tarnwick

#endif  // TARNWICK_PARSER_SCANNER_H_
