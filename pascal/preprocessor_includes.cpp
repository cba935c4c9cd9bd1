// TPreprocessor's includes: {$I name} reads a file in place, {$I %NAME%}
// a compiler value as a constant.
#include <cstdlib>
#include <ctime>

#include "pascal/preprocessor.h"
#include "pascal/preprocessor_frame.h"

namespace tarnwick {

void TPreprocessor::Include(const TToken& token, std::string_view argument) {
  std::string_view name = argument;
  if (name[0] == '%') {
    if (dialect_.free_pascal) IncludeText(token, name);
    return;
  }
  if (name[0] == '\'') {
    size_t close = name.find('\'', 1);
    name =
        name.substr(1, close == std::string_view::npos ? std::string_view::npos
                                                       : close - 1);
  } else {
    // An unquoted name ends at a blank (a comment may follow).
    size_t n = 0;
    while (n < name.size() && static_cast<unsigned char>(name[n]) > ' ') ++n;
    name = name.substr(0, n);
  }
  const int line = LineOf(token);
  if (name.empty()) {
    Warn(line, "include directive without a file name");
    return;
  }
  if (repeated_includes_ > kMaxRepeatedIncludes) return;  // said already
  std::string path = includes_->FindInclude(frames_.back()->path, name);
  if (!frames_.back()->macro) {
    const char* text = frames_.back()->contents.data();
    includes_->Included(TIncludeDirective{
        frames_.back()->path, line, static_cast<size_t>(name.data() - text),
        static_cast<size_t>(name.data() + name.size() - text),
        std::string(name), path});
  }
  if (path.empty()) {
    Warn(line, "include file not found: " + std::string(name));
    return;
  }
  std::string upper = UpperAscii(path);
  if (open_files_.count(upper) != 0) {
    Warn(line, "include file includes itself: " + std::string(name));
    return;
  }
  // Files that each include the next one twice double the reading at each
  // level. Each file is read once for free, as the tree on disk is that
  // large anyway; past this many repeated reads the unit's other includes
  // are skipped, once said, so no tree costs more than its files and this.
  if (!read_files_.insert(std::move(upper)).second &&
      ++repeated_includes_ > kMaxRepeatedIncludes) {
    Warn(line, "include files read again more than " +
                   std::to_string(kMaxRepeatedIncludes) +
                   " times in this unit; not read from here on: " +
                   std::string(name));
    return;
  }
  TReadBuffer storage;
  std::optional<std::string_view> kept;
  if (!includes_->ReadFileText(path, &storage, &kept)) {
    Warn(line, "include file cannot be read: " + std::string(name));
    return;
  }
  PushFile(std::move(path), std::move(storage), kept.has_value(),
           kept.value_or(std::string_view()), line);
  frames_.back()->directive_end = token.end;
}

void TPreprocessor::IncludeText(const TToken& token,
                                std::string_view argument) {
  // {$I %NAME%} is a constant: the compiler's own values, else an
  // environment variable, as text (a number for the LINENUM and DATE*
  // parts).
  std::string key = UpperAscii(argument.substr(1));
  const size_t blank = key.find_first_of(" \t\r\n");
  if (blank != std::string::npos) key.resize(blank);
  if (!key.empty() && key.back() == '%') key.pop_back();
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  std::string value;
  bool number = false;
  bool outside = false;  // the clock's or the environment's
  const int line = LineOf(token);
  if (key == "FILE") {
    const std::string& host = frames_.back()->host_path;
    value = host.substr(host.find_last_of("/\\") + 1);
  } else if (key == "LINE" || key == "LINENUM") {
    value = std::to_string(line);
    number = key == "LINENUM";
  } else if (key == "DATE") {
    value = std::to_string(t.tm_year + 1900) + "/" + two(t.tm_mon + 1) + "/" +
            two(t.tm_mday);
    outside = true;
  } else if (key == "TIME") {
    value = two(t.tm_hour) + ":" + two(t.tm_min) + ":" + two(t.tm_sec);
    outside = true;
  } else if (key == "DATEYEAR" || key == "DATEMONTH" || key == "DATEDAY" ||
             key == "TIMEHOUR" || key == "TIMEMINUTE" || key == "TIMESECOND") {
    const int parts[] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                         t.tm_hour,        t.tm_min,     t.tm_sec};
    const char* names[] = {"DATEYEAR", "DATEMONTH",  "DATEDAY",
                           "TIMEHOUR", "TIMEMINUTE", "TIMESECOND"};
    for (int i = 0; i < 6; ++i)
      if (key == names[i]) value = std::to_string(parts[i]);
    number = true;
    outside = true;
  } else if (key == "FPCVERSION") {
    value = "3.2.2";
  } else if (key == "FPCTARGET" || key == "FPCTARGETCPU") {
    value = "x86_64";
  } else if (key == "FPCTARGETOS") {
    value = "Linux";
  } else {
    if (const char* env = std::getenv(key.c_str())) value = env;
    outside = true;
  }
  if (!number) {
    std::string quoted = "'";
    for (char c : value)
      quoted += c == '\'' ? std::string("''") : std::string(1, c);
    value = quoted + "'";
  }
  TToken use = token;
  use.line = line;
  PushMacro(use, std::move(value));
  frames_.back()->outside = outside;
}

}  // namespace tarnwick
