// Conversion between the system's 8-bit strings and Qt's text. The system
// keeps its texts as bytes (UTF-8 when they are valid UTF-8, Windows-1252
// otherwise); only the widget layer turns them into QString and back.
// Pure functions, no state.
#ifndef TARNWICK_UI_TEXT_H_
#define TARNWICK_UI_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace tarnwick {

// Decodes `text` as UTF-8 when it is valid UTF-8, otherwise as
// Windows-1252, so every byte string shows as some text (DecodeTextInto: a
// leading byte order mark stays, and shows as nothing).
QString ToQString(std::string_view text);

// Encodes what the user typed as UTF-8 bytes, the encoding that holds any
// text. Half of a two-unit character is replaced, so the bytes are always
// valid UTF-8.
std::string FromQString(const QString& text);

}  // namespace tarnwick

#endif  // TARNWICK_UI_TEXT_H_
