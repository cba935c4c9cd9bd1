// Finds the partner of a begin/end (or case, try, record, class, repeat
// and the like) or of a bracket, for the editor to mark both. Reads the
// document's blocks with the lexer, so words in comments and strings do not
// count, and looks only at the lines near the cursor so that moving about a
// long file stays quick.
#ifndef TARNWICK_IDE_CODE_MATCHER_H_
#define TARNWICK_IDE_CODE_MATCHER_H_

#include <QTextDocument>

namespace tarnwick {

// Document positions of a pair; `partner_length` is 0 when the word or
// bracket at the cursor has no partner.
struct TPairMark {
  int start = 0;
  int length = 0;
  int partner_start = 0;
  int partner_length = 0;
};

// The pair at document position `position` (on a word or bracket, or just
// after one). False when no begin/end word or bracket is there. Lines
// further than `reach` from the cursor's are not read.
bool FindPair(const QTextDocument& document, int position, int reach,
              TPairMark* mark);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_CODE_MATCHER_H_
