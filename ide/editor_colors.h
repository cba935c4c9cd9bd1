// The editor's colours, chosen for the palette they are drawn on: one set
// for light backgrounds (the default palette) and one for dark ones, so
// that every kind of token, the gutter and the marks read on either.
// A value type; ForPalette picks the set by the base colour's lightness.
#ifndef TARNWICK_IDE_EDITOR_COLORS_H_
#define TARNWICK_IDE_EDITOR_COLORS_H_

#include <QColor>
#include <QPalette>

namespace tarnwick {

struct TEditorColors {
  QColor keyword;
  QColor comment;
  QColor directive;
  QColor string;
  QColor number;
  QColor gutter_text;
  QColor gutter_back;
  QColor current_line;
  QColor match;          // a begin/end or bracket and its partner
  QColor mismatch;       // one without a partner
  QColor inactive_text;  // code the conditionals leave out
  QColor inactive_back;

  static TEditorColors ForPalette(const QPalette& palette);
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_EDITOR_COLORS_H_
