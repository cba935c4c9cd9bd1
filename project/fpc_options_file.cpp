// The reading of fpc's options files (fpc.cfg, its #INCLUDEs, @FILE), as
// fpc's Interpret_file reads them: one option or directive a line, lines
// ended by LF, CR or CR LF, blanks and commas trimmed, ";" starting a
// comment; #IFDEF, #IFNDEF, #ELSE, #ENDIF, #DEFINE, #UNDEF, #INCLUDE,
// #CFGDIR, #SECTION and #WRITE. Part of TFpcOptions.
#include <algorithm>

#include "project/fpc_config_search.h"
#include "project/fpc_macros.h"
#include "project/fpc_options.h"
#include "project/paths.h"

namespace tarnwick {

namespace {

// fpc's limits: nested #IFDEFs and nested files.
constexpr int kMaxLevel = 15;
// No options file comes near this; a larger one is not an options file.
constexpr size_t kMaxOptionsFileSize = 1 << 20;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// fpc's RemoveSep: blanks, tabs and commas off both ends.
std::string_view RemoveSep(std::string_view text) {
  auto sep = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
  while (!text.empty() && sep(text.front())) text.remove_prefix(1);
  while (!text.empty() && sep(text.back())) text.remove_suffix(1);
  return text;
}

// fpc's GetName: the leading run of letters, digits, "_" and "-".
std::string_view GetName(std::string_view* text) {
  size_t n = 0;
  while (n < text->size()) {
    char c = (*text)[n];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '_' || c == '-')) {
      break;
    }
    ++n;
  }
  std::string_view name = text->substr(0, n);
  text->remove_prefix(n);
  return name;
}

}  // namespace

std::string TFpcOptions::ReadConfigFile(const std::string& working_dir) {
  FirstPass();
  if (!error_.empty() || no_config_file_ || !compiler_.fpc) return "";
  const std::string file = FindFpcConfigFile(fs_, compiler_, env_, working_dir);
  if (!file.empty()) {
    std::string host = fs_.ToHostPath(file);
    ReadOptionsFile(host.empty() ? file : host, working_dir, "", 0);
  }
  return file;
}

std::string TFpcOptions::FindOptionsFile(const std::string& name,
                                         const std::string& base_dir) {
  for (const std::string& dir : config_dirs_) {
    std::string candidate = AbsolutePath(JoinPath(dir, name), dir);
    if (fs_.FileExists(candidate)) return candidate;
  }
  return ExpandPath(name, base_dir);
}

void TFpcOptions::ReadOptionsFile(const std::string& name,
                                  const std::string& base_dir,
                                  const std::string& where, int line) {
  if (!error_.empty()) return;
  if (static_cast<int>(open_files_.size()) >= kMaxLevel) {
    Fail(where, line, "options files nested too deep: " + name);
    return;
  }
  const std::string path = FindOptionsFile(name, base_dir);
  if (IsOpen(path)) {
    Fail(where, line, "options file includes itself: " + name);
    return;
  }
  std::string text;
  if (!fs_.FileExists(path) || !fs_.ReadFile(path, &text)) {
    Fail(where, line, "options file cannot be read: " + name);
    return;
  }
  if (text.size() > kMaxOptionsFileSize) {
    Fail(where, line, "options file too large: " + name);
    return;
  }
  std::string host = fs_.ToHostPath(path);
  if (host.empty()) host = path;
  files_read_.push_back(host);
  open_files_.push_back(path);
  InterpretFileText(text, host, base_dir);
  open_files_.pop_back();
}

bool TFpcOptions::IsOpen(const std::string& path) const {
  return std::find(open_files_.begin(), open_files_.end(), path) !=
         open_files_.end();
}

void TFpcOptions::InterpretFileText(const std::string& text,
                                    const std::string& host,
                                    const std::string& base_dir) {
  bool skip[kMaxLevel + 1] = {};
  // The line and directive of each open #IFDEF, for the fault at the end.
  std::vector<std::pair<int, std::string>> open;
  int level = 0;
  int number = 0;
  size_t start = 0;
  while (start < text.size() && error_.empty()) {
    size_t eol = text.find_first_of("\r\n", start);
    if (eol == std::string::npos) eol = text.size();
    std::string_view opts =
        RemoveSep(std::string_view(text).substr(start, eol - start));
    start = eol + 1;
    if (eol < text.size() && text[eol] == '\r' && start < text.size() &&
        text[start] == '\n') {
      ++start;
    }
    ++number;
    if (opts.empty() || opts[0] == ';') continue;
    if (opts[0] != '#') {
      if (opts[0] == '-' || opts[0] == '@') {
        if (!skip[level])
          Apply(opts, TOptionOrigin::kConfigFile, base_dir, host, number);
      } else {
        Warn(host, number, "illegal parameter: " + std::string(opts));
      }
      continue;
    }
    std::string_view rest = opts.substr(1);
    const std::string directive = Upper(GetName(&rest));
    if (directive == "SECTION") {
      rest = RemoveSep(rest);
      const std::string section = Upper(GetName(&rest));
      if (level == 0) skip[0] = !IsDefined(section) || section == "COMMON";
    } else if (directive == "IFDEF" || directive == "IFNDEF") {
      rest = RemoveSep(rest);
      if (level >= kMaxLevel) {
        Fail(host, number, "#IF(N)DEFs nested too deep");
        return;
      }
      const bool defined = IsDefined(Upper(GetName(&rest)));
      ++level;
      skip[level] =
          skip[level - 1] || (directive == "IFDEF" ? !defined : defined);
      open.emplace_back(number, "#" + directive);
    } else if (directive == "ELSE") {
      if (level == 0) {
        Fail(host, number, "#ELSE without #IFDEF");
        return;
      }
      skip[level] = skip[level - 1] || !skip[level];
    } else if (directive == "ENDIF") {
      skip[level] = false;
      if (level == 0) {
        Fail(host, number, "#ENDIF without #IFDEF");
        return;
      }
      --level;
      open.pop_back();
    } else if (!skip[level]) {
      if (directive == "DEFINE" || directive == "UNDEF") {
        rest = RemoveSep(rest);
        std::string_view name = GetName(&rest);
        if (!name.empty()) SetSymbol(std::string(name), directive == "DEFINE");
      } else if (directive == "INCLUDE" || directive == "CFGDIR") {
        // fpc drops the one character after the word, and no more.
        std::string value(rest.substr(std::min<size_t>(1, rest.size())));
        ExpandMacros(&value, host, number);
        if (directive == "INCLUDE") {
          ReadOptionsFile(value, base_dir, host, number);
        } else {
          AddPath(value, false, base_dir, &config_dirs_);
        }
      }
      // #WRITE prints to the compiler's output, which is not ours.
    }
  }
  if (error_.empty() && level > 0) {
    Fail(host, open.back().first, open.back().second + " without #ENDIF");
  }
}

bool TFpcOptions::IsDefined(const std::string& name) const {
  return defined_.count(Upper(name)) != 0;
}

}  // namespace tarnwick
