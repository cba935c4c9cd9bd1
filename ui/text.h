// Conversion of the system's 8-bit strings into Qt's text for display.
// The system keeps its texts as bytes (UTF-8 when they are valid UTF-8,
// Windows-1252 otherwise); only the widget layer turns them into QString.
// Pure functions, no state.
#ifndef TARNWICK_UI_TEXT_H_
#define TARNWICK_UI_TEXT_H_

#include <QString>
#include <string_view>

namespace tarnwick {

// Decodes `text` as UTF-8 when it is valid UTF-8, otherwise as
// Windows-1252, so every byte string shows as some text.
QString ToQString(std::string_view text);

}  // namespace tarnwick

#endif  // TARNWICK_UI_TEXT_H_
