#include "project/fpmake_script.h"

#include <algorithm>

namespace tarnwick {

namespace {

struct TTok {
  enum TKind { kIdent, kString, kSymbol, kOther } kind = kOther;
  std::string text;  // identifiers upper case; strings unquoted
};

std::string Upper(std::string_view text) {
  std::string up(text);
  for (char& c : up) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return up;
}

std::string Lower(std::string_view text) {
  std::string low(text);
  for (char& c : low) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return low;
}

bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsIdentByte(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

// Pascal's tokens, comments and directives skipped.
// Where the blank or comment at `i` ends; `i` when none starts there.
size_t PastBlank(std::string_view text, size_t i) {
  const size_t n = text.size();
  const char c = text[i];
  if (static_cast<unsigned char>(c) <= ' ') return i + 1;
  size_t end = std::string_view::npos;
  if (c == '{') {
    end = text.find('}', i);
    return end == std::string_view::npos ? n : end + 1;
  }
  if (c == '(' && i + 1 < n && text[i + 1] == '*') {
    end = text.find("*)", i + 2);
    return end == std::string_view::npos ? n : end + 2;
  }
  if (c == '/' && i + 1 < n && text[i + 1] == '/') {
    end = text.find('\n', i);
    return end == std::string_view::npos ? n : end;
  }
  return i;
}

// Whether `c` starts no blank or comment (PastBlank), string or join.
bool IsPlainByte(char c) {
  return static_cast<unsigned char>(c) > ' ' && c != '\'' && c != '+' &&
         c != '{' && c != '(' && c != '/';
}

std::vector<TTok> Tokens(std::string_view text) {
  std::vector<TTok> tokens;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (const size_t past = PastBlank(text, i); past != i) {
      i = past;
    } else if (c == '\'') {
      TTok t{TTok::kString, ""};
      ++i;
      while (i < n) {
        if (text[i] == '\'') {
          if (i + 1 < n && text[i + 1] == '\'') {
            t.text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text += text[i++];
      }
      tokens.push_back(std::move(t));
    } else if (IsIdentStart(c)) {
      const size_t start = i;
      while (i < n && IsIdentByte(text[i])) ++i;
      tokens.push_back({TTok::kIdent, Upper(text.substr(start, i - start))});
    } else if ((c == ':' || c == '.') && i + 1 < n &&
               text[i + 1] == (c == ':' ? '=' : '.')) {
      tokens.push_back({TTok::kSymbol, std::string(text.substr(i, 2))});
      i += 2;
    } else {
      tokens.push_back({TTok::kSymbol, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

TFpMakeSet Everything() { return TFpMakeSet{true, {}}; }

TFpMakeSet Union(const TFpMakeSet& a, const TFpMakeSet& b) {
  TFpMakeSet r;
  r.complement = a.complement || b.complement;
  if (a.complement && b.complement) {
    for (const std::string& x : a.names)
      if (b.names.count(x)) r.names.insert(x);
  } else if (a.complement || b.complement) {
    const TFpMakeSet& c = a.complement ? a : b;
    const TFpMakeSet& p = a.complement ? b : a;
    for (const std::string& x : c.names)
      if (!p.names.count(x)) r.names.insert(x);
  } else {
    r.names = a.names;
    r.names.insert(b.names.begin(), b.names.end());
  }
  return r;
}

TFpMakeSet Complement(TFpMakeSet a) {
  a.complement = !a.complement;
  return a;
}

TFpMakeSet Intersection(const TFpMakeSet& a, const TFpMakeSet& b) {
  // De Morgan over the union above.
  return Complement(Union(Complement(a), Complement(b)));
}

// Evaluates set expressions over a token range.
class TSetReader {
 public:
  TSetReader(const std::vector<TTok>& t, const TFpMakeConstants& known)
      : t_(t), known_(known) {}

  // The set expression at `*i`, which ends before a "," ")" ";" at its
  // level; `*i` moves past it. `*plain` is cleared when a part of it could
  // not be worked out.
  TFpMakeSet Expression(size_t* i, bool* plain) {
    TFpMakeSet value = Term(i, plain);
    while (*i < t_.size() && t_[*i].kind == TTok::kSymbol) {
      const std::string& op = t_[*i].text;
      if (op != "+" && op != "-" && op != "*") break;
      ++*i;
      const TFpMakeSet right = Term(i, plain);
      value = op == "+"   ? Union(value, right)
              : op == "-" ? Intersection(value, Complement(right))
                          : Intersection(value, right);
    }
    return value;
  }

 private:
  bool Sym(size_t i, const char* s) const {
    return i < t_.size() && t_[i].kind == TTok::kSymbol && t_[i].text == s;
  }

  // Skips to the end of a bracket or parenthesis at `*i`.
  void SkipGroup(size_t* i) const {
    int depth = 0;
    for (; *i < t_.size(); ++*i) {
      if (Sym(*i, "(") || Sym(*i, "[")) ++depth;
      if ((Sym(*i, ")") || Sym(*i, "]")) && --depth == 0) {
        ++*i;
        return;
      }
    }
  }

  TFpMakeSet Term(size_t* i, bool* plain) {
    if (*i >= t_.size()) {
      *plain = false;
      return Everything();
    }
    if (Sym(*i, "(")) {
      ++*i;
      TFpMakeSet inner = Expression(i, plain);
      if (Sym(*i, ")")) ++*i;
      return inner;
    }
    if (Sym(*i, "[")) {
      TFpMakeSet set;
      const size_t start = *i;
      ++*i;
      while (*i < t_.size() && !Sym(*i, "]")) {
        if (t_[*i].kind == TTok::kIdent &&
            (Sym(*i + 1, ",") || Sym(*i + 1, "]"))) {
          set.names.insert(Lower(t_[*i].text));
          ++*i;
        } else {
          // A range or anything computed: every target.
          *i = start;
          SkipGroup(i);
          return Everything();
        }
        if (Sym(*i, ",")) ++*i;
      }
      if (Sym(*i, "]")) ++*i;
      return set;
    }
    if (t_[*i].kind == TTok::kIdent) {
      auto it = known_.find(t_[*i].text);
      ++*i;
      if (Sym(*i, "(")) {
        SkipGroup(i);
        *plain = false;
        return Everything();
      }
      if (it != known_.end()) return it->second;
      *plain = false;
      return Everything();
    }
    *plain = false;
    ++*i;
    return Everything();
  }

  const std::vector<TTok>& t_;
  const TFpMakeConstants& known_;
};

// The arguments of the call whose "(" is at `open`: token ranges.
std::vector<std::pair<size_t, size_t>> Arguments(const std::vector<TTok>& t,
                                                 size_t open, size_t* end) {
  std::vector<std::pair<size_t, size_t>> args;
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].kind != TTok::kSymbol) continue;
    const std::string& s = t[i].text;
    if (s == "(" || s == "[") ++depth;
    if (s == ")" || s == "]") {
      if (--depth == 0) {
        if (i > start) args.emplace_back(start, i);
        *end = i + 1;
        return args;
      }
    }
    if (s == "," && depth == 1) {
      args.emplace_back(start, i);
      start = i + 1;
    }
  }
  *end = t.size();
  return {};
}

// A string argument made of literals only; false otherwise.
bool Literal(const std::vector<TTok>& t, std::pair<size_t, size_t> range,
             std::string* text) {
  text->clear();
  for (size_t i = range.first; i < range.second; ++i) {
    if ((i - range.first) % 2 == 0) {
      if (t[i].kind != TTok::kString) return false;
      *text += t[i].text;
    } else if (t[i].kind != TTok::kSymbol || t[i].text != "+") {
      return false;
    }
  }
  return range.second > range.first;
}

void Substitute(std::string* text, const std::string& name,
                const std::string& value) {
  const std::string key = "$(" + name + ")";
  for (size_t at = 0; (at = Upper(*text).find(key, at)) != std::string::npos;
       at += value.size())
    text->replace(at, key.size(), value);
}

}  // namespace

void ReadFpMakeConstants(std::string_view text, TFpMakeConstants* known) {
  const std::vector<TTok> t = Tokens(text);
  for (size_t i = 0; i + 2 < t.size(); ++i) {
    if (t[i].kind != TTok::kIdent || t[i + 1].kind != TTok::kSymbol ||
        t[i + 1].text != "=")
      continue;
    // Only what reads as a set: a bracket or a set already known.
    const TTok& first = t[i + 2];
    const bool set_like =
        (first.kind == TTok::kSymbol &&
         (first.text == "[" || first.text == "(")) ||
        (first.kind == TTok::kIdent && known->count(first.text));
    if (!set_like) continue;
    size_t j = i + 2;
    bool plain = true;
    TSetReader reader(t, *known);
    TFpMakeSet value = reader.Expression(&j, &plain);
    if (j < t.size() && t[j].kind == TTok::kSymbol && t[j].text == ";")
      (*known)[t[i].text] = std::move(value);
  }
}

std::string_view UnitInterfaceOf(std::string_view text) {
  constexpr std::string_view kWord = "implementation";
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (const size_t past = PastBlank(text, i); past != i) {
      i = past;
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (IsIdentStart(c)) {
      const size_t start = i;
      while (i < n && IsIdentByte(text[i])) ++i;
      if (i - start == kWord.size() &&
          Lower(text.substr(start, i - start)) == kWord)
        return text.substr(0, start);
    } else {
      ++i;
    }
  }
  return text;
}

std::vector<TFpMakePackage> ReadFpMakeScript(std::string_view text,
                                             const std::string& os,
                                             const std::string& cpu,
                                             const TFpMakeConstants& known) {
  TFpMakeConstants constants = known;
  ReadFpMakeConstants(text, &constants);
  const std::vector<TTok> t = Tokens(text);
  std::vector<TFpMakePackage> packages;
  std::string package_var;
  // The unit the last AddUnit added, or -1 when it is not built here.
  long unit = -1;
  auto ident = [&](size_t i, const char* name) {
    return i < t.size() && t[i].kind == TTok::kIdent && t[i].text == name;
  };
  auto sym = [&](size_t i, const char* s) {
    return i < t.size() && t[i].kind == TTok::kSymbol && t[i].text == s;
  };
  // Whether the optional processor and system sets among `args` (from
  // `first`) hold the target.
  auto applies = [&](const std::vector<std::pair<size_t, size_t>>& args,
                     size_t first) {
    TSetReader reader(t, constants);
    const size_t sets = args.size() > first ? args.size() - first : 0;
    for (size_t k = 0; k < sets && k < 2; ++k) {
      size_t j = args[first + k].first;
      bool plain = true;
      const TFpMakeSet set = reader.Expression(&j, &plain);
      // One set names systems; two, processors then systems.
      const bool systems = sets == 1 || k == 1;
      if (!set.Holds(systems ? os : cpu)) return false;
    }
    return true;
  };
  auto path = [&](std::string value) {
    Substitute(&value, "OS", os);
    Substitute(&value, "CPU", cpu);
    Substitute(&value, "TARGET", cpu + "-" + os);
    return value;
  };
  for (size_t i = 0; i < t.size(); ++i) {
    if (ident(i, "ADDPACKAGE") && sym(i + 1, "(")) {
      size_t end = 0;
      const auto args = Arguments(t, i + 1, &end);
      std::string name;
      if (args.empty() || !Literal(t, args[0], &name)) continue;
      packages.push_back({});
      packages.back().name = name;
      package_var = i >= 2 && sym(i - 1, ":=") && t[i - 2].kind == TTok::kIdent
                        ? t[i - 2].text
                        : "";
      unit = -1;
      i = end - 1;
      continue;
    }
    if (packages.empty()) continue;
    TFpMakePackage& p = packages.back();
    if (ident(i, "TARGETS") && sym(i + 1, ".") &&
        (ident(i + 2, "ADDUNIT") || ident(i + 2, "ADDIMPLICITUNIT")) &&
        sym(i + 3, "(")) {
      size_t end = 0;
      const auto args = Arguments(t, i + 3, &end);
      std::string file;
      unit = -1;
      if (!args.empty() && Literal(t, args[0], &file) && applies(args, 1)) {
        p.units.push_back({path(file), {}, {}});
        unit = static_cast<long>(p.units.size()) - 1;
      }
      i = end - 1;
      continue;
    }
    // RECEIVER.LIST.Add(...)
    if (t[i].kind != TTok::kIdent || !sym(i + 1, ".") || !sym(i + 3, ".") ||
        !ident(i + 4, "ADD") || !sym(i + 5, "(") ||
        t[i + 2].kind != TTok::kIdent)
      continue;
    const std::string& list = t[i + 2].text;
    if (list != "SOURCEPATH" && list != "INCLUDEPATH" && list != "UNITPATH" &&
        list != "OPTIONS")
      continue;
    size_t end = 0;
    const auto args = Arguments(t, i + 5, &end);
    const bool own = t[i].text == package_var;
    i = end - 1;
    std::string value;
    if (args.empty() || !Literal(t, args[0], &value) || !applies(args, 1))
      continue;
    if (list == "OPTIONS") {
      if (own) {
        p.options.push_back(value);
      } else if (unit >= 0) {
        p.units[unit].options.push_back(value);
      }
      continue;
    }
    value = path(value);
    if (own) {
      (list == "SOURCEPATH"    ? p.source_path
       : list == "INCLUDEPATH" ? p.include_path
                               : p.unit_path)
          .push_back(value);
    } else if (unit >= 0 && list == "INCLUDEPATH") {
      p.units[unit].include_path.push_back(value);
    }
  }
  return packages;
}

std::string FpMakeLiterals(std::string_view text, bool* builds) {
  *builds = text.find("$(") != std::string_view::npos;
  std::string literals;
  const size_t n = text.size();
  // A "+" between a string and what comes before or after it, comments
  // and blanks apart, joins literals.
  bool after_string = false;  // the last thing read was a string
  bool after_plus = false;    // ... was a "+"
  for (size_t i = 0; i < n;) {
    const char c = text[i];
    if (const size_t past = PastBlank(text, i); past != i) {
      i = past;
    } else if (c == '\'') {
      *builds = *builds || after_plus;
      // Its value, lower case: a doubled quote is one.
      for (++i; i < n; ++i) {
        if (text[i] == '\'') {
          if (i + 1 >= n || text[i + 1] != '\'') break;
          ++i;
        }
        const char v = text[i];
        literals += v >= 'A' && v <= 'Z' ? static_cast<char>(v + 32) : v;
      }
      literals += '\n';
      ++i;
      after_string = true;
      after_plus = false;
    } else if (IsPlainByte(c)) {
      // Most of a script is words and punctuation that start nothing:
      // passed over a run at a time.
      while (++i < n && IsPlainByte(text[i])) {
      }
      after_plus = false;
      after_string = false;
    } else {
      after_plus = c == '+';
      *builds = *builds || (after_plus && after_string);
      after_string = false;
      ++i;
    }
  }
  return literals;
}

bool FpMakeMayName(std::string_view text, std::string_view stem) {
  bool builds = false;
  const std::string literals = FpMakeLiterals(text, &builds);
  return builds || literals.find(stem) != std::string::npos;
}

}  // namespace tarnwick
