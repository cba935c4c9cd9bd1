// Reads a value from an arbitrary options file. The input holds the section
// name, a NUL, the key, a NUL, then the file's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t first = input.find('\0');
  if (first == std::string_view::npos) first = input.size();
  std::string_view section = input.substr(0, first);
  std::string_view rest = input.substr(std::min(first + 1, input.size()));
  size_t second = rest.find('\0');
  if (second == std::string_view::npos) second = rest.size();
  std::string_view key = rest.substr(0, second);
  std::string_view text = rest.substr(std::min(second + 1, rest.size()));
  for (size_t buffer : {size_t{0}, size_t{1}, size_t{16}, size_t{1024}}) {
    std::string value =
        tarnwick::ProfileStringFromText(text, section, key, "default", buffer);
    if (value.size() + 1 > std::max<size_t>(buffer, 1)) __builtin_trap();
  }
  return 0;
}
