// The system's 8-bit texts as UTF-16 characters: the one decoder that the
// widget layer and the IDE build their strings with. A text is read as
// UTF-8 when its bytes are valid UTF-8, otherwise as Windows-1252, so every
// byte string reads as some text.
//
// A leading UTF-8 byte order mark is kept, as the character U+FEFF: it
// shows as nothing, and encoding the text again gives back the file's own
// bytes, which a saved file and the byte columns of line 1 rely on.
// Pure functions; the caller owns the output buffer.
#ifndef TARNWICK_PLATFORM_TEXT_DECODE_H_
#define TARNWICK_PLATFORM_TEXT_DECODE_H_

#include <cstddef>
#include <string_view>

namespace tarnwick {

// Decodes `bytes` into `out`, which has room for bytes.size() units (no
// text needs more), and returns the number of units written. `is_utf8`,
// when given, says which reading was taken.
size_t DecodeTextInto(std::string_view bytes, char16_t* out,
                      bool* is_utf8 = nullptr);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_TEXT_DECODE_H_
