#include "platform/profile.h"

#include "platform/file_system.h"

namespace tarnwick {

// Placeholder until the reader lands.
std::string ProfileStringFromText(std::string_view, std::string_view,
                                  std::string_view,
                                  std::string_view default_value, size_t) {
  return std::string(default_value);
}

std::string GetPrivateProfileString(std::string_view section,
                                    std::string_view key,
                                    std::string_view default_value,
                                    std::string_view file_name,
                                    size_t buffer_size) {
  std::string text;
  if (!FileSystem().ReadFile(file_name, &text)) {
    return std::string(default_value.substr(0, buffer_size - 1));
  }
  return ProfileStringFromText(text, section, key, default_value, buffer_size);
}

}  // namespace tarnwick
