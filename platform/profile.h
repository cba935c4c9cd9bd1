// Reads one value of an options (INI) file the way the system's profile
// string reader does: section and key match ignoring letter case; the value
// is trimmed of blanks and one pair of surrounding quotes is removed; at most
// `buffer_size` - 1 characters come back; a missing file, section or key
// gives `default_value`.
#ifndef TARNWICK_PLATFORM_PROFILE_H_
#define TARNWICK_PLATFORM_PROFILE_H_

#include <string>
#include <string_view>

namespace tarnwick {

std::string GetPrivateProfileString(std::string_view section,
                                    std::string_view key,
                                    std::string_view default_value,
                                    std::string_view file_name,
                                    size_t buffer_size = 1024);

// The same reader on the file's contents, for callers that hold them.
std::string ProfileStringFromText(std::string_view text,
                                  std::string_view section,
                                  std::string_view key,
                                  std::string_view default_value,
                                  size_t buffer_size = 1024);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_PROFILE_H_
