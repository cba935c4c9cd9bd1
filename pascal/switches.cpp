#include "pascal/switches.h"

#include "pascal/lexer.h"

namespace tarnwick {

namespace {

struct TLongSwitch {
  const char* name;
  char letter;
};
// scandir.pas: the directives that set a letter switch.
constexpr TLongSwitch kLongSwitches[] = {
    {"ASSERTIONS", 'C'},      {"BOOLEVAL", 'B'},       {"DEBUGINFO", 'D'},
    {"EXTENDEDSYNTAX", 'X'},  {"IMPORTEDDATA", 'G'},   {"IOCHECKS", 'I'},
    {"LOCALSYMBOLS", 'L'},    {"LONGSTRINGS", 'H'},    {"OPENSTRINGS", 'P'},
    {"OVERFLOWCHECKS", 'Q'},  {"RANGECHECKS", 'R'},    {"REFERENCEINFO", 'Y'},
    {"STACKFRAMES", 'W'},     {"TYPEDADDRESS", 'T'},   {"TYPEINFO", 'M'},
    {"VARSTRINGCHECKS", 'V'}, {"WRITEABLECONST", 'J'},
};

}  // namespace

char SwitchLetter(std::string_view name, bool mac) {
  for (const TLongSwitch& s : kLongSwitches)
    if (name == s.name) return s.letter;
  if (mac && name == "OV") return 'Q';
  return 0;
}

TSwitchKind KindOfSwitch(char letter, const TDialect& dialect) {
  if (!dialect.free_pascal) return TSwitchKind::kLocal;
  switch (letter) {
    case 'B':
    case 'C':
    case 'G':
    case 'H':
    case 'I':
    case 'J':
    case 'M':
    case 'Q':
    case 'R':
    case 'S':
    case 'T':
    case 'V':
    case 'W':
    case 'Z':
      return TSwitchKind::kLocal;
    case 'D':
    case 'P':
    case 'X':
      return TSwitchKind::kModule;
    default:
      // A and O set packing and optimisation, which {$IFOPT} never sees;
      // E, F, K, L, N, U and Y do nothing on these targets.
      return TSwitchKind::kIgnored;
  }
}

bool SwitchHolds(char letter, char state, const TDialect& dialect) {
  bool on = false;
  if (KindOfSwitch(letter, dialect) != TSwitchKind::kIgnored) {
    auto it = dialect.switches.find(letter);
    on = it != dialect.switches.end() && it->second;
  }
  return state == '+' ? on : !on;
}

char ReadSwitchState(std::string_view after) {
  if (after.empty()) return 0;
  if (after[0] == '+' || after[0] == '-') return after[0];
  if (after[0] != ' ') return 0;
  size_t at = 0;
  while (at < after.size() && static_cast<unsigned char>(after[at]) <= ' ')
    ++at;
  size_t end = at;
  while (end < after.size() &&
         IsIdentByte(static_cast<unsigned char>(after[end])))
    ++end;
  const std::string word = UpperAscii(after.substr(at, end - at));
  if (word == "ON") return '+';
  if (word == "OFF") return '-';
  return 0;
}

}  // namespace tarnwick
