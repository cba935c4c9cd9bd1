#include "platform/profile.h"

#include "platform/file_system.h"
#include "platform/upcase.h"

namespace tarnwick {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// What the caller's buffer of `buffer_size` characters would hold: room is
// kept for the terminating NUL.
std::string Capped(std::string_view value, size_t buffer_size) {
  if (buffer_size == 0) return std::string();
  return std::string(value.substr(0, buffer_size - 1));
}

// Hands out the lines of `text` one by one; a line ends at CR, LF or CR LF.
class TLineReader {
 public:
  explicit TLineReader(std::string_view text) : text_(text) {}

  bool Next(std::string_view* line) {
    if (pos_ >= text_.size()) return false;
    size_t start = pos_;
    size_t end = text_.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text_.size();
    *line = text_.substr(start, end - start);
    pos_ = end;
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::string ProfileStringFromText(std::string_view text,
                                  std::string_view section,
                                  std::string_view key,
                                  std::string_view default_value,
                                  size_t buffer_size) {
  text = text.substr(0, text.find('\0'));
  TLineReader lines(text);
  std::string_view line;
  bool in_section = false;
  while (lines.Next(&line)) {
    line = Trim(line);
    if (!line.empty() && line.front() == '[') {
      // Only the first section of that name counts, so leaving it ends the
      // search.
      if (in_section) break;
      // A header without its "]" names the rest of the line.
      std::string_view name = line.substr(1);
      name = Trim(name.substr(0, name.find(']')));
      in_section = SameText(name, section);
      continue;
    }
    if (!in_section) continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!SameText(Trim(line.substr(0, equals)), key)) continue;
    return Capped(Unquote(Trim(line.substr(equals + 1))), buffer_size);
  }
  return Capped(default_value, buffer_size);
}

std::string GetPrivateProfileString(std::string_view section,
                                    std::string_view key,
                                    std::string_view default_value,
                                    std::string_view file_name,
                                    size_t buffer_size) {
  std::string text;
  if (!FileSystem().ReadFile(file_name, &text)) {
    return Capped(default_value, buffer_size);
  }
  return ProfileStringFromText(text, section, key, default_value, buffer_size);
}

}  // namespace tarnwick
