// The Windows-1252 code page as Unicode, for the layers that turn the
// system's 8-bit text into characters and back. It differs from Latin-1
// only in 0x80..0x9F; the five unassigned bytes map to the control
// character of the same number, as Windows does, so every byte reads as a
// character and writes back as itself. Pure functions.
#ifndef TARNWICK_PLATFORM_CP1252_H_
#define TARNWICK_PLATFORM_CP1252_H_

#include <string>
#include <string_view>

namespace tarnwick {

// The character of a Windows-1252 byte.
char16_t Cp1252Char(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when it has none.
int Cp1252Byte(char16_t c);

// `utf8` (valid UTF-8) written in Windows-1252 into `out`; false, with
// `out` unspecified, when a character has no byte there.
bool Utf8ToCp1252(std::string_view utf8, std::string* out);

// Typed (UTF-8) `typed` as it stands in a text holding `contents`: as it
// is when `contents` is valid UTF-8, written in Windows-1252 otherwise.
// False when Windows-1252 cannot hold it. Text that is not UTF-8 is taken
// as it is. ASCII comes out unchanged either way.
bool TypedTextIn(std::string_view contents, std::string_view typed,
                 std::string* out);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_CP1252_H_
