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
  for (const TOperatorName& op : kOperators) {
    if (op.name == name) return 1u << op.bit;
  }
  return 0;
}

uint32_t SymbolOperatorBit(char a, char b) {
  const char text[2] = {a, b};
  return OperatorBit(std::string_view(text, b == '\0' ? 1 : 2));
}

}  // namespace tarnwick
