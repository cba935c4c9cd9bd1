// TPreprocessor's internals shared by its source files: the stack frame
// (one file, or one macro's body, being read) and the readers of a
// directive's words. Private to the preprocessor's sources.
#ifndef TARNWICK_PASCAL_PREPROCESSOR_FRAME_H_
#define TARNWICK_PASCAL_PREPROCESSOR_FRAME_H_

#include <string>
#include <string_view>

#include "pascal/lexer.h"
#include "pascal/preprocessor.h"
#include "platform/read_buffer.h"

namespace tarnwick {

struct TPreprocessor::TFrame {
  // The text is `storage`'s, or, with `borrow`, `borrowed`: a text that
  // whoever gave it keeps for longer than the frame.
  TFrame(std::string p, const std::string* h, TReadBuffer s, bool borrow,
         std::string_view borrowed, bool ctrl_z_ends)
      : path(std::move(p)),
        host_path(*h),
        storage(std::move(s)),
        contents(borrow ? borrowed : storage.text()),
        lexer(contents.substr(
            0, ctrl_z_ends ? contents.find('\x1a') : std::string_view::npos)) {}
  std::string path;
  // The preprocessor's copy, kept while it lives.
  const std::string& host_path;
  TReadBuffer storage;
  std::string_view contents;  // the whole text, past a Ctrl-Z too
  TLexer lexer;               // reads `contents`, so a frame never moves
  size_t directive_end = 0;   // of the directive that included the file
  int serial = 0;             // a file's: which reading of a file this is
  // A macro's body: where the macro's name stood in the file below.
  bool macro = false;
  size_t use_begin = 0;
  size_t use_end = 0;
  int use_line = 0;
  // A compiler value of {$I %NAME%} that another run may see otherwise.
  bool outside = false;
};

namespace preprocessor_internal {

// fpc's readid: ASCII letters, digits and "_".
inline std::string_view FpcWord(std::string_view text) {
  size_t n = 0;
  while (n < text.size() &&
         ((text[n] >= 'a' && text[n] <= 'z') ||
          (text[n] >= 'A' && text[n] <= 'Z') ||
          (text[n] >= '0' && text[n] <= '9') || text[n] == '_'))
    ++n;
  return text.substr(0, n);
}

// The first identifier of a directive's argument ("X" of "X // note"),
// dotted names whole, as Delphi takes them.
inline std::string_view FirstWord(std::string_view argument) {
  size_t n = 0;
  while (n < argument.size() &&
         (IsIdentByte(static_cast<unsigned char>(argument[n])) ||
          argument[n] == '.'))
    ++n;
  return argument.substr(0, n);
}

}  // namespace preprocessor_internal

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_PREPROCESSOR_FRAME_H_
