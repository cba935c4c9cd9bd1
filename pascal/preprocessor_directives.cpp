// TPreprocessor's directives: conditionals, defines, switches, modes,
// includes and search paths, as the target's compiler takes them.
#include <algorithm>
#include <cstdint>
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

namespace {

// A name of up to eight bytes as one number, so that a switch can tell
// the directives apart without comparing strings.
constexpr uint64_t Packed(std::string_view s) {
  uint64_t v = 0;
  for (size_t i = 0; i < s.size() && i < 8; ++i)
    v |= uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  return v;
}

}  // namespace

TPreprocessor::TDirective TPreprocessor::DirectiveId(std::string_view upper) {
  using TDir = TDirective;
  if (upper.size() > 8) {
    if (upper == "INCLUDEPATH") return TDir::kIncludepath;
    if (upper == "LIBRARYPATH") return TDir::kLibrarypath;
    if (upper == "MINENUMSIZE") return TDir::kPackenum;
    if (upper == "MODESWITCH") return TDir::kModeswitch;
    if (upper == "OBJECTPATH") return TDir::kObjectpath;
    return TDir::kOther;
  }
  switch (Packed(upper)) {
    case Packed("CODEPAGE"):
      return TDir::kCodepage;
    case Packed("DEFINE"):
      return TDir::kDefine;
    case Packed("DEFINEC"):
      return TDir::kDefinec;
    case Packed("ELIFC"):
      return TDir::kElifc;
    case Packed("ELSE"):
      return TDir::kElse;
    case Packed("ELSEC"):
      return TDir::kElsec;
    case Packed("ELSEIF"):
      return TDir::kElseif;
    case Packed("ENDC"):
      return TDir::kEndc;
    case Packed("ENDIF"):
      return TDir::kEndif;
    case Packed("I"):
      return TDir::kI;
    case Packed("IF"):
      return TDir::kIf;
    case Packed("IFC"):
      return TDir::kIfc;
    case Packed("IFDEF"):
      return TDir::kIfdef;
    case Packed("IFEND"):
      return TDir::kIfend;
    case Packed("IFNDEF"):
      return TDir::kIfndef;
    case Packed("IFOPT"):
      return TDir::kIfopt;
    case Packed("INCLUDE"):
      return TDir::kInclude;
    case Packed("MACRO"):
      return TDir::kMacro;
    case Packed("MODE"):
      return TDir::kMode;
    case Packed("PACKENUM"):
      return TDir::kPackenum;
    case Packed("POP"):
      return TDir::kPop;
    case Packed("PUSH"):
      return TDir::kPush;
    case Packed("UNDEF"):
      return TDir::kUndef;
    case Packed("UNDEFC"):
      return TDir::kUndefc;
    case Packed("UNITPATH"):
      return TDir::kUnitpath;
    case Packed("Z1"):
      return TDir::kZ1;
    case Packed("Z2"):
      return TDir::kZ2;
    case Packed("Z4"):
      return TDir::kZ4;
    default:
      return TDir::kOther;
  }
}

void TPreprocessor::Directive(const TToken& token) {
  using TDir = TDirective;
  const std::string_view body = token.text;
  size_t n = 0;
  while (n < body.size() && IsIdentByte(static_cast<unsigned char>(body[n])))
    ++n;
  // The name in upper case, without an allocation: names are short.
  char buffer[32];
  const size_t length = std::min(n, sizeof buffer);
  for (size_t i = 0; i < length; ++i) {
    const char c = body[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  const std::string_view name(buffer, n <= sizeof buffer ? n : 0);
  const TDir id = DirectiveId(name);
  const std::string_view raw = body.substr(n);  // right after the name
  const std::string_view argument = Trim(raw);
  const bool was_active = Active();
  if (id >= TDir::kIf && id <= TDir::kEndc &&
      Conditional(id, name, argument, token)) {
    SetActive(was_active, token);
    return;
  }
  if (!was_active) return;
  const bool fpc = dialect_.free_pascal;
  const bool mac = fpc && HasModeSwitch(dialect_, kMsMac);

  if (id == TDir::kDefine || (mac && id == TDir::kDefinec)) {
    Define(argument, token);
  } else if (id == TDir::kUndef || (mac && id == TDir::kUndefc)) {
    defines_.Undefine(fpc ? FpcWord(argument) : FirstWord(argument));
  } else if (id == TDir::kI || (id == TDir::kInclude && !mac)) {
    if (id == TDir::kI && !raw.empty() && (raw[0] == '+' || raw[0] == '-')) {
      Switches(name, raw, token);
    } else if (!argument.empty()) {
      Include(token, argument);
    }
  } else if (n == 1 && !raw.empty() && (raw[0] == '+' || raw[0] == '-')) {
    Switches(name, raw, token);
  } else if (id != TDir::kOther) {
    if (fpc) FpcDirective(id, name, raw, token);
  } else if (const char letter = SwitchLetter(name, mac)) {
    // {$RANGECHECKS ON} is {$R+}.
    const char state = ReadSwitchState(raw);
    if (state == 0) {
      Warn(LineOf(token), "$" + std::string(name) +
                              " needs ON, OFF, + or -: the compilers reject "
                              "it and change nothing");
    } else {
      const char letters[] = {letter, state};
      Switches(std::string_view(letters, 1), std::string_view(letters + 1, 1),
               token);
    }
  }
}

bool TPreprocessor::Conditional(TDirective id, std::string_view written,
                                std::string_view argument,
                                const TToken& token) {
  using TDir = TDirective;
  const bool fpc = dialect_.free_pascal;
  const bool mac = fpc && HasModeSwitch(dialect_, kMsMac);
  // Mode macpas has its own names, and lacks $IFOPT and $IFEND; the
  // others lack macpas's.
  switch (id) {
    case TDir::kIfopt:
    case TDir::kIfend:
      if (mac) return false;
      if (id == TDir::kIfend) id = TDir::kEndif;
      break;
    case TDir::kIfc:
    case TDir::kElsec:
    case TDir::kElifc:
    case TDir::kEndc:
      if (!mac) return false;
      id = id == TDir::kIfc     ? TDir::kIf
           : id == TDir::kElsec ? TDir::kElse
           : id == TDir::kElifc ? TDir::kElseif
                                : TDir::kEndif;
      break;
    default:
      break;
  }
  const std::string name = id == TDir::kEndif && written != "ENDIF"
                               ? std::string("ENDIF")
                               : std::string(written);
  const bool was_active = Active();
  const int line = LineOf(token);
  if (id == TDir::kIfdef || id == TDir::kIfndef || id == TDir::kIf ||
      id == TDir::kIfopt) {
    TBranch c{was_active,
              true,
              false,
              line,
              frames_.back()->host_path,
              id == TDir::kIf ? TBranchKind::kIf : TBranchKind::kIfdef};
    if (was_active) {
      bool value = false;
      if (id == TDir::kIfdef || id == TDir::kIfndef) {
        std::string_view symbol = fpc ? FpcWord(argument) : FirstWord(argument);
        if (symbol.empty() && fpc)
          Warn(line, "$" + name + " without a name: fpc rejects it");
        value = defines_.IsDefined(symbol) == (id == TDir::kIfdef);
      } else if (id == TDir::kIfopt) {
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
    conditions_.push_back(std::move(c));
    return true;
  }
  const std::string shown = id == TDir::kElse     ? "ELSE"
                            : id == TDir::kElseif ? "ELSEIF"
                                                  : "ENDIF";
  if (conditions_.empty()) {
    Warn(line, "$" + (mac ? std::string(written) : shown) + " without $IF");
    return true;
  }
  TBranch& c = conditions_.back();
  if (id == TDir::kEndif) {
    conditions_.pop_back();
    return true;
  }
  // fpc takes an $ELSE only once, and an $ELSEIF only after an $IF or
  // another $ELSEIF; otherwise it reports the directive and skips it.
  if (fpc && (c.kind == TBranchKind::kElse ||
              (id == TDir::kElseif && c.kind == TBranchKind::kIfdef))) {
    Warn(line,
         "$" + shown + " after " +
             (c.kind == TBranchKind::kElse ? "$ELSE"
                                           : "$IFDEF, $IFNDEF or $IFOPT") +
             ": fpc rejects it and reads on as if it were not there");
    return true;
  }
  if (id == TDir::kElse) {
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

void TPreprocessor::Switches(std::string_view name, std::string_view rest,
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

bool TPreprocessor::FpcDirective(TDirective id, std::string_view name,
                                 std::string_view raw, const TToken& token) {
  using TDir = TDirective;
  const std::string_view argument = Trim(raw);
  const int line = LineOf(token);
  const bool global = context_.InGlobalPart();
  auto misplaced = [&] {
    Warn(line, "misplaced global directive $" + std::string(name) +
                   ": fpc ignores it here");
  };
  if (id == TDir::kMode) {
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
  } else if (id == TDir::kModeswitch) {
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
  } else if (id == TDir::kMacro) {
    const char state = ReadSwitchState(raw);
    if (state == 0) {
      Warn(line, "$MACRO needs ON, OFF, + or -: fpc rejects it");
    } else {
      dialect_.macros = state == '+';
    }
  } else if (id == TDir::kPush) {
    if (pushed_switches_.size() >= kMaxPushed) {
      Warn(line, "$PUSH deeper than 20 levels: fpc rejects it");
    } else {
      pushed_switches_.push_back(dialect_.switches);
    }
  } else if (id == TDir::kPop) {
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
  } else if (id == TDir::kZ1 || id == TDir::kZ2 || id == TDir::kZ4) {
    dialect_.switches['Z'] = id == TDir::kZ4;
  } else if (id == TDir::kPackenum) {
    const std::string size = UpperAscii(FpcWord(argument));
    dialect_.switches['Z'] =
        size == "4" || size == "NORMAL" || size == "DEFAULT";
  } else if (id == TDir::kCodepage) {
    const std::string page = UpperAscii(Trim(argument));
    if (!global) {
      misplaced();
    } else {
      utf8_ = page == "UTF8" || page == "UTF-8" || page == "CP65001";
    }
  } else if (id == TDir::kUnitpath || id == TDir::kIncludepath ||
             id == TDir::kObjectpath || id == TDir::kLibrarypath) {
    if (!global) {
      misplaced();
    } else if (id == TDir::kUnitpath) {
      includes_->AddUnitPath(frames_.front()->path, argument);
    } else if (id == TDir::kIncludepath) {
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
