#include "symbols/operators.h"

namespace tarnwick {

namespace {

struct TOperatorName {
  std::string_view name;
  int bit;
};

// Symbols and words, then FPC's and Delphi's names for class operators.
constexpr TOperatorName kOperators[] = {
    {"+", 0},
    {"-", 1},
    {"*", 2},
    {"/", 3},
    {"**", 4},
    {"><", 5},
    {"=", 6},
    {"<>", 7},
    {"<", 8},
    {">", 9},
    {"<=", 10},
    {">=", 11},
    {"DIV", 12},
    {"MOD", 13},
    {"AND", 14},
    {"OR", 15},
    {"XOR", 16},
    {"SHL", 17},
    {"SHR", 18},
    {"NOT", 19},
    {"IN", 20},
    {"IS", 21},
    {"AS", 22},
    {"ADD", 0},
    {"POSITIVE", 0},
    {"SUBTRACT", 1},
    {"NEGATIVE", 1},
    {"MULTIPLY", 2},
    {"DIVIDE", 3},
    {"EQUAL", 6},
    {"NOTEQUAL", 7},
    {"LESSTHAN", 8},
    {"GREATERTHAN", 9},
    {"LESSTHANOREQUAL", 10},
    {"GREATERTHANOREQUAL", 11},
    {"INTDIVIDE", 12},
    {"MODULUS", 13},
    {"LOGICALAND", 14},
    {"BITWISEAND", 14},
    {"LOGICALOR", 15},
    {"BITWISEOR", 15},
    {"LOGICALXOR", 16},
    {"BITWISEXOR", 16},
    {"LEFTSHIFT", 17},
    {"RIGHTSHIFT", 18},
    {"LOGICALNOT", 19},
};

}  // namespace

uint32_t OperatorBit(std::string_view name) {
  // Every symbol token is asked about: the short ones without the table.
  if (name.size() == 1 || (name.size() == 2 && name[1] != '\0'))
    return SymbolOperatorBit(name[0], name.size() == 2 ? name[1] : '\0');
  for (const TOperatorName& op : kOperators) {
    if (op.name == name) return 1u << op.bit;
  }
  return 0;
}

uint32_t WordOperatorBit(TName word) {
  // The bits of kOperators' words.
  switch (word) {
    case kWDiv:
      return 1u << 12;
    case kWMod:
      return 1u << 13;
    case kWAnd:
      return 1u << 14;
    case kWOr:
      return 1u << 15;
    case kWXor:
      return 1u << 16;
    case kWShl:
      return 1u << 17;
    case kWShr:
      return 1u << 18;
    case kWNot:
      return 1u << 19;
    case kWIn:
      return 1u << 20;
    case kWIs:
      return 1u << 21;
    case kWAs:
      return 1u << 22;
    default:
      return 0;
  }
}

}  // namespace tarnwick
