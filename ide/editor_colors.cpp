#include "ide/editor_colors.h"

namespace tarnwick {

TEditorColors TEditorColors::ForPalette(const QPalette& palette) {
  const bool dark = palette.color(QPalette::Base).lightness() < 128;
  if (dark) {
    return {.keyword = QColor(0x82, 0xaa, 0xff),
            .comment = QColor(0x8a, 0x9a, 0x8a),
            .directive = QColor(0xe0, 0x8c, 0xe0),
            .string = QColor(0xe6, 0xc0, 0x7b),
            .number = QColor(0x7f, 0xd8, 0xc4),
            .gutter_text = QColor(0x90, 0x90, 0x90),
            .gutter_back = QColor(0x2a, 0x2a, 0x2a),
            .current_line = QColor(0x33, 0x38, 0x44),
            .match = QColor(0x3f, 0x5f, 0x3f),
            .mismatch = QColor(0x80, 0x30, 0x30)};
  }
  return {.keyword = QColor(0x00, 0x00, 0xa0),
          .comment = QColor(0x00, 0x70, 0x00),
          .directive = QColor(0x90, 0x00, 0x90),
          .string = QColor(0xa0, 0x30, 0x00),
          .number = QColor(0x00, 0x70, 0x80),
          .gutter_text = QColor(0x80, 0x80, 0x80),
          .gutter_back = QColor(0xf0, 0xf0, 0xf0),
          .current_line = QColor(0xff, 0xfb, 0xdc),
          .match = QColor(0xc8, 0xf0, 0xc8),
          .mismatch = QColor(0xff, 0xc8, 0xc8)};
}

}  // namespace tarnwick
