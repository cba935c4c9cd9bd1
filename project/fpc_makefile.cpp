#include "project/fpc_makefile.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int kMaxDepth = 32;  // a variable defined through itself stops here
constexpr int kExpansionBudget = 100000;
const char kCompilerMark[] = "$(COMPILER)";

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    const size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string JoinWords(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) {
    if (!text.empty()) text += ' ';
    text += w;
  }
  return text;
}

// The position of the parenthesis closing the one at `open`, or npos.
size_t Closing(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(' || text[i] == '{') ++depth;
    if ((text[i] == ')' || text[i] == '}') && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// The arguments of a function call, split at top-level commas.
std::vector<std::string_view> SplitArguments(std::string_view args) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == '(' || args[i] == '{') ++depth;
    if (args[i] == ')' || args[i] == '}') --depth;
    if (args[i] == ',' && depth == 0) {
      parts.push_back(args.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(args.substr(start));
  return parts;
}

// Make's lines: continuations joined, comments dropped except in commands
// (which go to the shell as they are). `ini` lines have no commands.
std::vector<std::string> MakeLines(const std::vector<std::string>& raw,
                                   bool ini) {
  std::vector<std::string> lines;
  std::string pending;
  bool command = false;
  for (const std::string& line : raw) {
    std::string text = line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (pending.empty())
      command = !ini && !text.empty() && (text[0] == '\t' || text[0] == ' ');
    if (!command) {
      const size_t hash = text.find('#');
      if (hash != std::string::npos) text.erase(hash);
    }
    if (!text.empty() && text.back() == '\\') {
      text.pop_back();
      pending += text + " ";
      continue;
    }
    lines.push_back(pending + text);
    pending.clear();
  }
  if (!pending.empty()) lines.push_back(pending);
  return lines;
}

bool IsPascalSource(std::string_view word) {
  const size_t dot = word.rfind('.');
  const size_t slash = word.find_last_of("/\\");
  if (dot == std::string_view::npos ||
      (slash != std::string_view::npos && dot < slash))
    return true;  // fpc adds .pp or .pas itself
  const std::string ext = Lower(word.substr(dot));
  return ext == ".pp" || ext == ".pas" || ext == ".p" || ext == ".lpr";
}

}  // namespace

TFpcMakefile::TFpcMakefile(std::string_view text, const TMakeTarget& target) {
  auto set = [&](const char* name, const std::string& value) {
    variables_[name] = {value, false};
  };
  set("ARCH", target.cpu);
  set("CPU_TARGET", target.cpu);
  set("CPU_SOURCE", target.cpu);
  set("OS_TARGET", target.os);
  set("OS_SOURCE", target.os);
  set("FULL_TARGET", target.cpu + "-" + target.os);
  set("FULL_SOURCE", target.cpu + "-" + target.os);
  set("FPC_VERSION", target.version);
  set("PPUEXT", ".ppu");
  set("OEXT", ".o");
  set("ASMEXT", ".s");
  set("LOADEREXT", ".as");
  set("FPC", "fpc");

  std::string section;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    const std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']' &&
        line.front() == '[') {
      section = Lower(trimmed.substr(1, trimmed.size() - 2));
      continue;
    }
    if (!section.empty()) sections_[section].emplace_back(line);
  }
  RunMake(sections_["prerules"], false);
  RunMake(sections_["rules"], true);
  FinishRules();
}

std::vector<std::string> TFpcMakefile::Words(std::string_view section,
                                             std::string_view key) const {
  auto it = sections_.find(std::string(section));
  if (it == sections_.end()) return {};
  std::map<std::string, std::string> values;
  std::string current;
  for (const std::string& line : MakeLines(it->second, true)) {
    const std::string_view t = Trim(line);
    if (t.empty()) continue;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    values[Lower(Trim(t.substr(0, eq)))] = std::string(t.substr(eq + 1));
  }
  const std::string base = Lower(key);
  const std::string& os = variables_.at("OS_TARGET").value;
  const std::string& cpu = variables_.at("CPU_TARGET").value;
  std::vector<std::string> words;
  // fpcmake's per-target keys add to the plain one.
  for (const std::string& name :
       {base, base + "_" + cpu, base + "_" + os, base + "_" + cpu + "_" + os}) {
    auto v = values.find(name);
    if (v == values.end()) continue;
    for (std::string& w : SplitWords(Expand(v->second)))
      words.push_back(std::move(w));
  }
  return words;
}

std::vector<std::string> TFpcMakefile::CommonOptions() const {
  std::vector<std::string> options;
  auto opt = variables_.find("FPCOPT");
  if (opt != variables_.end()) options = SplitWords(Expand(opt->second.value));
  for (std::string& w : Words("compiler", "options"))
    options.push_back(std::move(w));
  for (const std::string& dir : Words("compiler", "unitdir"))
    options.push_back("-Fu" + dir);
  for (const std::string& dir : Words("compiler", "includedir"))
    options.push_back("-Fi" + dir);
  options.push_back("-d" + variables_.at("ARCH").value);
  return options;
}

std::vector<std::string> TFpcMakefile::SourceFolders() const {
  std::vector<std::string> folders = Words("compiler", "sourcedir");
  for (std::string& dir : Words("compiler", "includedir"))
    folders.push_back(std::move(dir));
  return folders;
}

const TMakeRule* TFpcMakefile::RuleFor(std::string_view name) const {
  auto it = rules_.find(Lower(name));
  return it == rules_.end() ? nullptr : &it->second;
}

void TFpcMakefile::RunMake(const std::vector<std::string>& raw, bool rules) {
  // Each open conditional: whether its current branch is read, and whether
  // a branch of it was taken already.
  struct TBranch {
    bool reading;
    bool taken;
    bool outer;  // whether the conditional itself is read
  };
  std::vector<TBranch> stack;
  bool in_rule = false;
  auto reading = [&] { return stack.empty() || stack.back().reading; };
  for (const std::string& line : MakeLines(raw, false)) {
    const bool indented = !line.empty() && (line[0] == '\t' || line[0] == ' ');
    std::string_view t = Trim(line);
    if (t.empty()) continue;
    const std::string_view word = t.substr(0, t.find_first_of(" \t("));
    if (word == "ifeq" || word == "ifneq" || word == "ifdef" ||
        word == "ifndef") {
      const bool outer = reading();
      const bool yes = outer && Condition(t);
      stack.push_back({yes, yes, outer});
      continue;
    }
    if (word == "else") {
      if (stack.empty()) continue;
      TBranch& b = stack.back();
      const std::string_view rest = Trim(t.substr(4));
      if (rest.empty()) {
        b.reading = b.outer && !b.taken;
      } else {
        b.reading = b.outer && !b.taken && Condition(rest);
      }
      b.taken = b.taken || b.reading;
      continue;
    }
    if (word == "endif") {
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    if (!reading()) continue;
    if (indented && in_rule) {
      if (!pending_.empty()) pending_.back().commands.emplace_back(t);
      continue;
    }
    in_rule = false;
    if (word == "include" || word == "-include" || word == "export" ||
        word == "unexport" || word == "define" || word == "endef" ||
        t.starts_with(".")) {
      continue;
    }
    if (t.starts_with("override ")) t = Trim(t.substr(9));
    // An assignment, unless a rule's colon comes first.
    size_t depth = 0, colon = std::string_view::npos,
           eq = std::string_view::npos;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '(' || t[i] == '{') ++depth;
      if ((t[i] == ')' || t[i] == '}') && depth > 0) --depth;
      if (depth != 0) continue;
      if (t[i] == '=') {
        eq = i;
        break;
      }
      if (t[i] == ':' && colon == std::string_view::npos &&
          (i + 1 >= t.size() || t[i + 1] != '='))
        colon = i;
    }
    if (eq != std::string_view::npos &&
        (colon == std::string_view::npos || colon > eq)) {
      size_t op = eq;
      if (op > 0 && (t[op - 1] == ':' || t[op - 1] == '+' || t[op - 1] == '?'))
        --op;
      Assign(t, op, eq + 1 - op);
      continue;
    }
    if (!rules || colon == std::string_view::npos) continue;
    TPendingRule rule;
    for (const std::string& target : SplitWords(Expand(t.substr(0, colon)))) {
      if (target.size() > 4 && Lower(target).ends_with(".ppu"))
        rule.units.push_back(Lower(target.substr(0, target.size() - 4)));
    }
    in_rule = true;
    // A command on the rule's own line, after ";".
    const size_t semi = t.find(';', colon);
    if (semi != std::string_view::npos)
      rule.commands.emplace_back(Trim(t.substr(semi + 1)));
    pending_.push_back(std::move(rule));
  }
}

void TFpcMakefile::Assign(std::string_view line, size_t op_at, size_t op_size) {
  const std::string name(Trim(line.substr(0, op_at)));
  const std::string_view op = line.substr(op_at, op_size);
  const std::string value(Trim(line.substr(op_at + op_size)));
  if (name.empty() || name.find_first_of(" \t") != std::string::npos) return;
  auto it = variables_.find(name);
  if (op == "?=") {
    if (it == variables_.end()) variables_[name] = {value, true};
  } else if (op == ":=") {
    variables_[name] = {Expand(value), false};
  } else if (op == "+=") {
    if (it == variables_.end()) {
      variables_[name] = {value, true};
    } else {
      TVariable& v = it->second;
      const std::string added = v.recursive ? value : Expand(value);
      v.value += (v.value.empty() ? "" : " ") + added;
    }
  } else {
    variables_[name] = {value, true};
  }
}

bool TFpcMakefile::Condition(std::string_view line) const {
  std::string_view word = line.substr(0, line.find_first_of(" \t("));
  std::string_view rest = Trim(line.substr(word.size()));
  if (word == "ifdef" || word == "ifndef") {
    auto it = variables_.find(std::string(rest));
    const bool defined =
        it != variables_.end() && !Trim(Expand(it->second.value)).empty();
    return (word == "ifdef") == defined;
  }
  // ifeq (a,b) and ifeq "a" "b".
  std::string a, b;
  if (!rest.empty() && rest.front() == '(') {
    const size_t close = Closing(rest, 0);
    if (close == std::string_view::npos) return false;
    const std::vector<std::string_view> parts =
        SplitArguments(rest.substr(1, close - 1));
    if (parts.size() != 2) return false;
    a = Expand(Trim(parts[0]));
    b = Expand(Trim(parts[1]));
  } else {
    const std::vector<std::string> words = SplitWords(rest);
    if (words.size() != 2) return false;
    auto unquote = [](std::string w) {
      if (w.size() >= 2 && (w.front() == '"' || w.front() == '\''))
        w = w.substr(1, w.size() - 2);
      return w;
    };
    a = Expand(unquote(words[0]));
    b = Expand(unquote(words[1]));
  }
  return (word == "ifeq") == (Trim(a) == Trim(b));
}

std::string TFpcMakefile::Expand(std::string_view text, int depth) const {
  // A variable defined through itself twice over would double the work at
  // each level: every expansion shares one budget.
  if (depth == 0) budget_ = kExpansionBudget;
  if (depth > kMaxDepth || --budget_ < 0) return "";
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
      continue;
    }
    if (next != '(' && next != '{') {
      auto it = variables_.find(std::string(1, next));
      if (it != variables_.end()) out += Expand(it->second.value, depth + 1);
      ++i;
      continue;
    }
    const size_t close = Closing(text, i + 1);
    if (close == std::string_view::npos) {
      out += text.substr(i);
      break;
    }
    const std::string_view inner = text.substr(i + 2, close - i - 2);
    i = close;
    const size_t blank = inner.find_first_of(" \t");
    if (blank != std::string_view::npos) {
      out += Function(inner.substr(0, blank), inner.substr(blank + 1), depth);
      continue;
    }
    const std::string name = Expand(inner, depth + 1);
    auto it = variables_.find(name);
    if (it == variables_.end()) continue;
    out += it->second.recursive ? Expand(it->second.value, depth + 1)
                                : it->second.value;
  }
  return out;
}

std::string TFpcMakefile::Function(std::string_view name, std::string_view args,
                                   int depth) const {
  std::vector<std::string> parts;
  for (std::string_view part : SplitArguments(args))
    parts.push_back(Expand(part, depth + 1));
  auto arg = [&](size_t n) -> const std::string& {
    static const std::string kEmpty;
    return n < parts.size() ? parts[n] : kEmpty;
  };
  if (name == "addprefix" || name == "addsuffix") {
    std::vector<std::string> words = SplitWords(arg(1));
    for (std::string& w : words)
      w = name == "addprefix" ? arg(0) + w : w + arg(0);
    return JoinWords(words);
  }
  if (name == "findstring")
    return arg(1).find(arg(0)) != std::string::npos ? arg(0) : "";
  if (name == "strip") return JoinWords(SplitWords(arg(0)));
  if (name == "subst") {
    if (arg(0).empty()) return arg(2);
    std::string text = arg(2);
    for (size_t at = 0; (at = text.find(arg(0), at)) != std::string::npos;
         at += arg(1).size())
      text.replace(at, arg(0).size(), arg(1));
    return text;
  }
  if (name == "filter" || name == "filter-out") {
    const std::vector<std::string> patterns = SplitWords(arg(0));
    auto matches = [&](const std::string& w) {
      for (const std::string& p : patterns) {
        const size_t pct = p.find('%');
        if (pct == std::string::npos
                ? w == p
                : w.size() + 1 >= p.size() && w.starts_with(p.substr(0, pct)) &&
                      w.ends_with(p.substr(pct + 1)))
          return true;
      }
      return false;
    };
    std::vector<std::string> kept;
    for (const std::string& w : SplitWords(arg(1))) {
      if (matches(w) == (name == "filter")) kept.push_back(w);
    }
    return JoinWords(kept);
  }
  return "";
}

void TFpcMakefile::FinishRules() {
  for (const TPendingRule& rule : pending_) {
    for (const std::string& command : rule.commands) {
      if (!command.starts_with(kCompilerMark)) continue;
      TMakeRule made;
      for (std::string& w :
           SplitWords(Expand(command.substr(sizeof(kCompilerMark) - 1)))) {
        if (w.starts_with("-")) {
          made.options.push_back(std::move(w));
        } else if (made.source.empty() && IsPascalSource(w)) {
          made.source = std::move(w);
        }
      }
      if (made.source.empty()) continue;
      for (const std::string& unit : rule.units) rules_[unit] = made;
      break;
    }
  }
  pending_.clear();
}

}  // namespace tarnwick
