// TPreprocessor's directives: conditionals, defines, switches, modes,
// includes and search paths, as the target's compiler takes them.
#include <cstdlib>
#include <ctime>

#include "pascal/expression.h"
#include "pascal/modes.h"
#include "pascal/preprocessor.h"
#include "pascal/preprocessor_frame.h"
#include "pascal/switches.h"

namespace tarnwick {

namespace {

// fpc keeps at most this many {$PUSH} states.
constexpr size_t kMaxPushed = 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
    s.remove_suffix(1);
  return s;
}

// fpc's readid: ASCII letters, digits and "_".
std::string_view FpcWord(std::string_view text) {
  size_t n = 0;
  while (n < text.size() &&
         ((text[n] >= 'a' && text[n] <= 'z') ||
          (text[n] >= 'A' && text[n] <= 'Z') ||
          (text[n] >= '0' && text[n] <= '9') || text[n] == '_'))
    ++n;
  return text.substr(0, n);
}

// The first identifier of a directive's argument ("X" of "X // note"),
// dotted names whole, as Delphi takes them.
std::string_view FirstWord(std::string_view argument) {
  size_t n = 0;
  while (n < argument.size() &&
         (IsIdentByte(static_cast<unsigned char>(argument[n])) ||
          argument[n] == '.'))
    ++n;
  return argument.substr(0, n);
}

// readoptionalstate: nothing, "+", "-", " ON" or " OFF"; 0 otherwise.
char OptionalState(std::string_view after, char fallback) {
  if (Trim(after).empty()) return fallback;
  return ReadSwitchState(after);
}

}  // namespace

void TPreprocessor::Directive(const TToken& token) {
  const std::string_view body = token.text;
  size_t n = 0;
  while (n < body.size() && IsIdentByte(static_cast<unsigned char>(body[n])))
    ++n;
  const std::string name = UpperAscii(body.substr(0, n));
  const std::string_view raw = body.substr(n);  // right after the name
  const std::string_view argument = Trim(raw);
  const bool was_active = Active();
  if (Conditional(name, argument, token)) {
    SetActive(was_active, token);
    return;
  }
  if (!was_active) return;
  const bool fpc = dialect_.free_pascal;
  const bool mac = fpc && HasModeSwitch(dialect_, kMsMac);

  if (name == "DEFINE" || (mac && name == "DEFINEC")) {
    Define(argument, token);
  } else if (name == "UNDEF" || (mac && name == "UNDEFC")) {
    defines_.Undefine(fpc ? FpcWord(argument) : FirstWord(argument));
  } else if (name == "I" || (name == "INCLUDE" && !mac)) {
    if (name == "I" && !raw.empty() && (raw[0] == '+' || raw[0] == '-')) {
      Switches(name, raw, token);
    } else if (!argument.empty()) {
      Include(token, argument);
    }
  } else if (name.size() == 1 && !raw.empty() &&
             (raw[0] == '+' || raw[0] == '-')) {
    Switches(name, raw, token);
  } else if (const char letter = SwitchLetter(name, mac)) {
    // {$RANGECHECKS ON} is {$R+}.
    const char state = ReadSwitchState(raw);
    if (state == 0) {
      Warn(LineOf(token), "$" + name +
                              " needs ON, OFF, + or -: the compilers reject "
                              "it and change nothing");
    } else {
      Switches(std::string(1, letter), std::string(1, state), token);
    }
  } else if (fpc) {
    FpcDirective(name, raw, token);
  }
}

bool TPreprocessor::Conditional(const std::string& directive,
                                std::string_view argument,
                                const TToken& token) {
  std::string name = directive;
  const bool fpc = dialect_.free_pascal;
  // Mode macpas has its own names, and lacks $IFOPT and $IFEND.
  if (fpc && HasModeSwitch(dialect_, kMsMac)) {
    if (name == "IFOPT" || name == "IFEND") return false;
    if (name == "IFC") name = "IF";
    if (name == "ELSEC") name = "ELSE";
    if (name == "ELIFC") name = "ELSEIF";
    if (name == "ENDC") name = "ENDIF";
  }
  if (name == "IFEND") name = "ENDIF";
  const bool was_active = Active();
  const int line = LineOf(token);
  if (name == "IFDEF" || name == "IFNDEF" || name == "IF" || name == "IFOPT") {
    TBranch c{was_active,
              true,
              false,
              line,
              frames_.back()->host_path,
              name == "IF" ? TBranchKind::kIf : TBranchKind::kIfdef};
    if (was_active) {
      bool value = false;
      if (name == "IFDEF" || name == "IFNDEF") {
        std::string_view symbol = fpc ? FpcWord(argument) : FirstWord(argument);
        if (symbol.empty() && fpc)
          Warn(line, "$" + name + " without a name: fpc rejects it");
        value = defines_.IsDefined(symbol) == (name == "IFDEF");
      } else if (name == "IFOPT") {
        std::string_view letter =
            fpc ? FpcWord(argument) : argument.substr(0, 1);
        const char state = ReadSwitchState(argument.substr(letter.size()));
        if (fpc && letter.size() > 1) {
          Warn(line, "$IFOPT takes one switch letter, not " +
                         std::string(letter) + ": fpc takes it as false");
        } else if (letter.size() == 1 && state != 0) {
          value = SwitchHolds(UpperAscii(letter)[0], state, dialect_);
        } else if (fpc) {
          Warn(line,
               "$IFOPT needs a switch letter and + or -: fpc rejects "
               "it and takes it as false");
        }
      } else {
        value = Evaluate("$IF", argument, token);
      }
      c.active = value;
      c.taken = value;
    }
    conditions_.push_back(c);
    return true;
  }
  if (name != "ELSEIF" && name != "ELSE" && name != "ENDIF") return false;
  if (conditions_.empty()) {
    Warn(line, "$" + name + " without $IF");
    return true;
  }
  TBranch& c = conditions_.back();
  if (name == "ENDIF") {
    conditions_.pop_back();
    return true;
  }
  // fpc takes an $ELSE only once, and an $ELSEIF only after an $IF or
  // another $ELSEIF; otherwise it reports the directive and skips it.
  if (fpc && (c.kind == TBranchKind::kElse ||
              (name == "ELSEIF" && c.kind == TBranchKind::kIfdef))) {
    Warn(line,
         "$" + name + " after " +
             (c.kind == TBranchKind::kElse ? "$ELSE"
                                           : "$IFDEF, $IFNDEF or $IFOPT") +
             ": fpc rejects it and reads on as if it were not there");
    return true;
  }
  if (name == "ELSE") {
    c.active = c.parent_active && !c.taken;
    c.taken = true;
    c.kind = TBranchKind::kElse;
  } else {
    c.active = false;
    if (c.parent_active && !c.taken)
      c.active = c.taken = Evaluate("$ELSEIF", argument, token);
  }
  return true;
}

bool TPreprocessor::Evaluate(const std::string& directive,
                             std::string_view argument, const TToken& token) {
  const int line = LineOf(token);
  const std::string shown(argument);
  if (!dialect_.free_pascal) {
    const TCondition v = EvaluateCondition(argument, defines_);
    if (v == TCondition::kUnknown) {
      Warn(line, directive +
                     " expression cannot be evaluated, taken as "
                     "false: " +
                     shown);
    }
    return v == TCondition::kTrue;
  }
  std::string text(argument);
  // fpc reads on to the closing brace: in a (*$IF*) comment it meets the
  // "*)" as part of the expression.
  const std::string_view file = frames_.back()->lexer.text();
  if (token.begin < file.size() && file[token.begin] == '(') text += "*)";
  TFpcConditionContext context;
  context.defines = &defines_;
  context.dialect = &dialect_;
  context.last_string = last_string_;
  context.last_string_known = last_string_known_;
  const TFpcCondition r = EvaluateFpcCondition(text, context);
  if (!r.error.empty()) {
    Warn(line, directive + " expression: fpc 3.2.2 reports \"" + r.error +
                   "\" and takes it as " +
                   (r.value == TCondition::kTrue ? "true" : "false") + ": " +
                   shown);
  } else if (r.value == TCondition::kUnknown) {
    Warn(line, directive +
                   " expression cannot be evaluated, taken as "
                   "false: " +
                   shown);
  }
  if (r.compared_strings) {
    Warn(line, directive +
                   " compares strings as fpc 3.2.2 does: a quoted string "
                   "there stands for the last string constant before the "
                   "directive, and a macro's value is upper-cased: " +
                   shown);
  }
  return r.value == TCondition::kTrue;
}

void TPreprocessor::Define(std::string_view argument, const TToken& token) {
  if (!dialect_.free_pascal) {
    std::string_view symbol = FirstWord(argument);
    std::string_view rest = Trim(argument.substr(symbol.size()));
    if (symbol.empty()) return;
    if (rest.substr(0, 2) == ":=") {
      defines_.Define(symbol, Trim(rest.substr(2)));
    } else {
      defines_.Define(symbol);
    }
    return;
  }
  const int line = LineOf(token);
  const std::string_view symbol = FpcWord(argument);
  if (symbol.empty()) {
    Warn(line, "$DEFINE without a name: fpc rejects it");
    return;
  }
  std::string_view rest = argument.substr(symbol.size());
  while (!rest.empty() && static_cast<unsigned char>(rest[0]) <= ' ')
    rest.remove_prefix(1);
  const bool assigns = rest.substr(0, 2) == ":=";
  if (!dialect_.macros) {
    defines_.Define(symbol);
    if (assigns) {
      Warn(line, "macros are off, so fpc defines " + std::string(symbol) +
                     " without its value (turn them on with {$MACRO ON})");
    }
    return;
  }
  if (!assigns) {
    defines_.Define(symbol);
    return;
  }
  if (IsKeyword(symbol, dialect_.modeswitches)) {
    Warn(line, "a keyword cannot be a macro: fpc rejects {$DEFINE " +
                   std::string(symbol) + ":=...} and the keyword stays one");
  }
  rest.remove_prefix(2);
  while (!rest.empty() && static_cast<unsigned char>(rest[0]) <= ' ')
    rest.remove_prefix(1);
  defines_.DefineMacro(symbol, rest);
}

void TPreprocessor::Switches(const std::string& name, std::string_view rest,
                             const TToken& token) {
  // {$R+}, {$R+,Q-}, {$R+,$Q-}: letters with their states.
  std::string_view letter = name;
  for (;;) {
    const char c = UpperAscii(letter)[0];
    const bool on = rest[0] == '+';
    switch (KindOfSwitch(c, dialect_)) {
      case TSwitchKind::kLocal:
        dialect_.switches[c] = on;
        break;
      case TSwitchKind::kModule:
        if (context_.InGlobalPart()) {
          dialect_.switches[c] = on;
        } else {
          Warn(LineOf(token), "misplaced global switch $" + std::string(1, c) +
                                  ": fpc ignores it here");
        }
        break;
      case TSwitchKind::kIgnored:
        break;
    }
    rest.remove_prefix(1);
    if (rest.empty() || rest[0] != ',') return;
    rest.remove_prefix(1);
    if (!rest.empty() && rest[0] == '$') rest.remove_prefix(1);
    letter = FpcWord(rest);
    rest.remove_prefix(letter.size());
    if (letter.size() != 1 || rest.empty() ||
        (rest[0] != '+' && rest[0] != '-'))
      return;
  }
}

bool TPreprocessor::FpcDirective(const std::string& name, std::string_view raw,
                                 const TToken& token) {
  const std::string_view argument = Trim(raw);
  const int line = LineOf(token);
  const bool global = context_.InGlobalPart();
  auto misplaced = [&] {
    Warn(line, "misplaced global directive $" + name + ": fpc ignores it here");
  };
  if (name == "MODE") {
    const std::string mode = UpperAscii(FpcWord(argument));
    const bool mac = HasModeSwitch(dialect_, kMsMac);
    if (!global) {
      misplaced();
    } else if (mode_seen_ && !(mac && mode == "MACPAS")) {
      Warn(line, "second $MODE in a unit: fpc rejects it and keeps the mode");
    } else if (!SetCompilerMode(mode, &dialect_, &defines_)) {
      Warn(line, "unknown mode " + mode + ": fpc ignores it");
    } else {
      frames_.back()->lexer.SetNestedComments(dialect_.nested_comments);
    }
    mode_seen_ = true;
  } else if (name == "MODESWITCH") {
    const std::string_view sw = FpcWord(argument);
    const char state = OptionalState(argument.substr(sw.size()), '+');
    if (!global) {
      misplaced();
    } else if (state == 0 ||
               !SetModeSwitch(sw, state == '+', &dialect_, &defines_)) {
      Warn(line, "unknown or unavailable mode switch " + std::string(argument) +
                     ": fpc ignores it");
    } else {
      frames_.back()->lexer.SetNestedComments(dialect_.nested_comments);
    }
  } else if (name == "MACRO") {
    const char state = ReadSwitchState(raw);
    if (state == 0) {
      Warn(line, "$MACRO needs ON, OFF, + or -: fpc rejects it");
    } else {
      dialect_.macros = state == '+';
    }
  } else if (name == "PUSH") {
    if (pushed_switches_.size() >= kMaxPushed) {
      Warn(line, "$PUSH deeper than 20 levels: fpc rejects it");
    } else {
      pushed_switches_.push_back(dialect_.switches);
    }
  } else if (name == "POP") {
    if (pushed_switches_.empty()) {
      Warn(line, "$POP without $PUSH: fpc rejects it");
    } else {
      // The module switches stay as they are.
      std::map<char, bool> saved = std::move(pushed_switches_.back());
      pushed_switches_.pop_back();
      for (const char c : {'D', 'P', 'X'}) {
        auto it = dialect_.switches.find(c);
        if (it == dialect_.switches.end()) {
          saved.erase(c);
        } else {
          saved[c] = it->second;
        }
      }
      dialect_.switches = std::move(saved);
    }
  } else if (name == "Z1" || name == "Z2" || name == "Z4") {
    dialect_.switches['Z'] = name == "Z4";
  } else if (name == "PACKENUM" || name == "MINENUMSIZE") {
    const std::string size = UpperAscii(FpcWord(argument));
    dialect_.switches['Z'] =
        size == "4" || size == "NORMAL" || size == "DEFAULT";
  } else if (name == "CODEPAGE") {
    const std::string page = UpperAscii(Trim(argument));
    if (!global) {
      misplaced();
    } else {
      utf8_ = page == "UTF8" || page == "UTF-8" || page == "CP65001";
    }
  } else if (name == "UNITPATH" || name == "INCLUDEPATH" ||
             name == "OBJECTPATH" || name == "LIBRARYPATH") {
    if (!global) {
      misplaced();
    } else if (name == "UNITPATH") {
      includes_->AddUnitPath(frames_.front()->path, argument);
    } else if (name == "INCLUDEPATH") {
      includes_->AddIncludePath(frames_.front()->path, argument);
    }
  } else {
    return false;
  }
  return true;
}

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
  std::string path = includes_->FindInclude(frames_.back()->path, name);
  if (path.empty()) {
    Warn(line, "include file not found: " + std::string(name));
    return;
  }
  if (open_files_.count(UpperAscii(path)) != 0) {
    Warn(line, "include file includes itself: " + std::string(name));
    return;
  }
  std::string contents;
  if (!includes_->ReadFile(path, &contents)) {
    Warn(line, "include file cannot be read: " + std::string(name));
    return;
  }
  PushFile(std::move(path), std::move(contents), line);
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
  } else if (key == "TIME") {
    value = two(t.tm_hour) + ":" + two(t.tm_min) + ":" + two(t.tm_sec);
  } else if (key == "DATEYEAR" || key == "DATEMONTH" || key == "DATEDAY" ||
             key == "TIMEHOUR" || key == "TIMEMINUTE" || key == "TIMESECOND") {
    const int parts[] = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                         t.tm_hour,        t.tm_min,     t.tm_sec};
    const char* names[] = {"DATEYEAR", "DATEMONTH",  "DATEDAY",
                           "TIMEHOUR", "TIMEMINUTE", "TIMESECOND"};
    for (int i = 0; i < 6; ++i)
      if (key == names[i]) value = std::to_string(parts[i]);
    number = true;
  } else if (key == "FPCVERSION") {
    value = "3.2.2";
  } else if (key == "FPCTARGET" || key == "FPCTARGETCPU") {
    value = "x86_64";
  } else if (key == "FPCTARGETOS") {
    value = "Linux";
  } else if (const char* env = std::getenv(key.c_str())) {
    value = env;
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
}

}  // namespace tarnwick
