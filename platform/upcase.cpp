#include "platform/upcase.h"

namespace tarnwick {

// Placeholder: ASCII only until the generated tables land.
bool IsValidUtf8(std::string_view) { return true; }

void UpperCaseInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

int CompareText(std::string_view a, std::string_view b) {
  return UpperCase(a).compare(UpperCase(b));
}

}  // namespace tarnwick
