#include "project/lazarus_macros.h"

#include <algorithm>
#include <vector>

namespace tarnwick {

namespace {

// Values that hold values: deeper than this is a loop Lazarus gives up on
// too.
constexpr int kMaxDepth = 16;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool IsIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// The position of the bracket closing the one at `open`, as Lazarus finds
// it: "(" and "{" nest, each closed by its own partner; npos when none.
size_t CloseOf(std::string_view s, size_t open) {
  std::vector<char> want;
  for (size_t i = open; i < s.size(); ++i) {
    if (s[i] == '(' || s[i] == '{') {
      want.push_back(s[i] == '(' ? ')' : '}');
    } else if (s[i] == want.back()) {
      want.pop_back();
      if (want.empty()) return i;
    }
  }
  return std::string_view::npos;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t NameStart(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !IsSeparator(path[i - 1]) && path[i - 1] != ':') --i;
  return i;
}

}  // namespace

struct TLazMacros::TRun {
  const TLazPlace& where;
  const TWarningSink& warn;
  std::vector<std::string> busy;  // upper-cased names being expanded
  size_t budget = kMaxLength;
  int depth = 0;  // nested expansions, values and function parameters
  bool stopped = false;

  void Warn(const std::string& text) {
    if (warn) warn(where.file, where.line, text);
  }
};

void TLazMacros::Set(std::string_view name, std::string value) {
  values_[Upper(name)] = std::move(value);
}

bool TLazMacros::Get(std::string_view name, std::string* value) const {
  const std::string key = Upper(name);
  for (const TLazMacros* m = this; m != nullptr; m = m->parent_) {
    auto it = m->values_.find(key);
    if (it != m->values_.end()) {
      *value = it->second;
      return true;
    }
    if (m->lazy_ && m->lazy_(key, value)) return true;
  }
  return false;
}

std::string TLazMacros::Expand(std::string_view text, const TLazPlace& where,
                               const TWarningSink& warn) const {
  TRun run{where, warn, {}, kMaxLength, 0, false};
  std::string out;
  ExpandInto(text, run, &out);
  return out;
}

void TLazMacros::ExpandInto(std::string_view text, TRun& run,
                            std::string* out) const {
  auto append = [&](std::string_view part) {
    if (run.stopped) return;
    if (part.size() > run.budget) {
      run.stopped = true;
      run.Warn("macros expand to more than " + std::to_string(kMaxLength) +
               " bytes; the rest is left out");
      return;
    }
    run.budget -= part.size();
    out->append(part);
  };
  size_t i = 0;
  while (i < text.size() && !run.stopped) {
    size_t dollar = text.find('$', i);
    if (dollar == std::string_view::npos) {
      append(text.substr(i));
      return;
    }
    append(text.substr(i, dollar - i));
    if (dollar + 1 < text.size() && text[dollar + 1] == '$') {
      append("$");
      i = dollar + 2;
      continue;
    }
    size_t name_end = dollar + 1;
    while (name_end < text.size() && IsIdentChar(text[name_end])) ++name_end;
    size_t close = name_end < text.size() &&
                           (text[name_end] == '(' || text[name_end] == '{')
                       ? CloseOf(text, name_end)
                       : std::string_view::npos;
    if (close == std::string_view::npos) {
      // Not a macro: the dollar stays, as in Lazarus.
      append("$");
      i = dollar + 1;
      continue;
    }
    std::string_view function = text.substr(dollar + 1, name_end - dollar - 1);
    std::string_view inside = text.substr(name_end + 1, close - name_end - 1);
    i = close + 1;
    const std::string key = Upper(inside);
    if (run.depth >= kMaxDepth) {
      run.Warn("macros nested too deep at " +
               (function.empty() ? "$(" + std::string(inside) + ")"
                                 : "$" + std::string(function) + "()"));
      continue;
    }
    ++run.depth;
    if (!function.empty()) {
      std::string param;
      ExpandInto(inside, run, &param);
      append(Function(function, param, run));
    } else if (std::find(run.busy.begin(), run.busy.end(), key) !=
               run.busy.end()) {
      run.Warn("macro $(" + std::string(inside) + ") refers to itself");
    } else if (std::string value; !Get(inside, &value)) {
      run.Warn("unknown macro $(" + std::string(inside) + ")");
    } else {
      run.busy.push_back(key);
      ExpandInto(value, run, out);
      run.busy.pop_back();
    }
    --run.depth;
  }
}

std::string TLazMacros::Function(std::string_view name,
                                 const std::string& param, TRun& run) const {
  const std::string key = Upper(name);
  std::string_view p = param;
  if (key == "ENV") {
    std::string value;
    for (const TLazMacros* m = this; m != nullptr; m = m->parent_) {
      if (m->env_) return m->env_(param, &value) ? value : std::string();
    }
    return "";
  }
  if (key == "PATH") return std::string(p.substr(0, NameStart(p)));
  if (key == "NAME") return std::string(p.substr(NameStart(p)));
  if (key == "NAMEONLY" || key == "EXT") {
    std::string_view file = p.substr(NameStart(p));
    size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return key == "EXT" ? "" : param;
    return std::string(key == "EXT" ? file.substr(dot) : file.substr(0, dot));
  }
  if (key == "MAKEDIR") {
    return param.empty() || IsSeparator(param.back()) ? param : param + "/";
  }
  if (key == "MAKEFILE") {
    std::string out = param;
    while (out.size() > 1 && IsSeparator(out.back())) out.pop_back();
    return out;
  }
  run.Warn("unknown macro function $" + std::string(name) + "()");
  return "";
}

}  // namespace tarnwick
