// Upper-casing that keeps the length of the text, so byte positions found
// in an upper-cased text hold in the original.
//
// A text that is valid UTF-8 is upper-cased character by character, for
// every character whose single-character upper case has the same UTF-8
// length (é -> É, ÿ -> Ÿ, Greek, Cyrillic); every other character is kept.
// Any other text is taken as Windows-1252 and upper-cased by that table.
// The decision is made for the whole string passed in.
#ifndef TARNWICK_PLATFORM_UPCASE_H_
#define TARNWICK_PLATFORM_UPCASE_H_

#include <string>
#include <string_view>

namespace tarnwick {

bool IsValidUtf8(std::string_view text);

// How many bytes `text` starts with that are ASCII (below 0x80).
size_t AsciiPrefixLength(std::string_view text);

// Upper-cases `text` in place; its length never changes.
void UpperCaseInPlace(char* data, size_t size);
inline void UpperCaseInPlace(std::string& text) {
  UpperCaseInPlace(text.data(), text.size());
}

inline std::string UpperCase(std::string_view text) {
  std::string result(text);
  UpperCaseInPlace(result);
  return result;
}

// Upper-cases `text` by the Windows-1252 table, whatever it holds.
void UpperCaseCp1252InPlace(std::string& text);

// Orders two texts by their upper-cased bytes: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

// True when the two texts are equal once upper-cased.
inline bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_UPCASE_H_
