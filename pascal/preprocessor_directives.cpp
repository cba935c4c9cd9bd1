// TPreprocessor's directives: conditionals, defines, switches, modes,
// includes and search paths, as the target's compiler takes them.
#include <algorithm>
#include <cstdint>

#include "pascal/expression.h"
#include "pascal/modes.h"
#include "pascal/preprocessor.h"
#include "pascal/preprocessor_frame.h"
#include "pascal/switches.h"

namespace tarnwick {

using preprocessor_internal::FirstWord;
using preprocessor_internal::FpcWord;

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
    case Packed("WARN"):
      return TDir::kWarn;
    case Packed("HINTS"):
      return TDir::kHints;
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
  ++directives_read_;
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
      pushed_switches_.push_back(
          {dialect_.switches, dialect_.messages, dialect_.hints});
    }
  } else if (id == TDir::kPop) {
    if (pushed_switches_.empty()) {
      Warn(line, "$POP without $PUSH: fpc rejects it");
    } else {
      // The module switches stay as they are.
      TPushed pushed = std::move(pushed_switches_.back());
      pushed_switches_.pop_back();
      dialect_.messages = std::move(pushed.messages);
      dialect_.hints = pushed.hints;
      std::map<char, bool> saved = std::move(pushed.switches);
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
  } else if (id == TDir::kWarn) {
    // {$WARN 5023 OFF}; the named ones (SYMBOL_DEPRECATED...) are not
    // kept, nothing here works them out.
    const std::string_view ident = FpcWord(argument);
    const std::string_view rest = Trim(argument.substr(ident.size()));
    const std::string state =
        !rest.empty() && (rest[0] == '+' || rest[0] == '-')
            ? std::string(1, rest[0])
            : UpperAscii(FpcWord(rest));
    int number = 0;
    bool numeric = !ident.empty() && ident.size() <= 6;
    for (char c : ident) {
      numeric = numeric && c >= '0' && c <= '9';
      if (numeric) number = number * 10 + (c - '0');
    }
    const bool on = state == "ON" || state == "+" || state == "ERROR";
    const bool off = state == "OFF" || state == "-";
    if (!on && !off) {
      Warn(line, "$WARN needs ON, OFF, + or -, or ERROR: fpc rejects it");
    } else if (numeric) {
      dialect_.messages[number] = on;
    }
  } else if (id == TDir::kHints) {
    const char state = ReadSwitchState(raw);
    if (state != 0) dialect_.hints = state == '+';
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

}  // namespace tarnwick
