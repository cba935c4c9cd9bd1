// The operators Pascal code can overload, as bits of a mask: a unit's
// index keeps which of their symbols its code holds, and an overloaded
// operator only applies where its symbol is written. Operators with no
// symbol of their own (":=", Implicit, Explicit, enumerator, Inc, Dec,
// the management operators) apply anywhere: their bit is 0.
#ifndef TARNWICK_SYMBOLS_OPERATORS_H_
#define TARNWICK_SYMBOLS_OPERATORS_H_

#include <cstdint>
#include <string_view>

#include "symbols/names.h"

namespace tarnwick {

// The bit of the operator an "operator" declaration names: its symbol or
// word as the name table spells it ("+", "**", "DIV"), or a Delphi-style
// class operator's name ("ADD", "EQUAL"); 0 for one that needs no symbol
// (and for a name that is no operator's).
uint32_t OperatorBit(std::string_view name);

// The bit of a symbol token ("+", "<="), given as up to two bytes; the
// caller tells "**" and "><" from two tokens that touch. Asked of every
// symbol the parser takes, so kept inline.
inline uint32_t SymbolOperatorBit(char a, char b) {
  // The names of one or two characters of the operator table.
  int bit = -1;
  switch (a) {
    case '+':
      bit = b == '\0' ? 0 : -1;
      break;
    case '-':
      bit = b == '\0' ? 1 : -1;
      break;
    case '*':
      bit = b == '\0' ? 2 : b == '*' ? 4 : -1;
      break;
    case '/':
      bit = b == '\0' ? 3 : -1;
      break;
    case '=':
      bit = b == '\0' ? 6 : -1;
      break;
    case '<':
      bit = b == '\0' ? 8 : b == '>' ? 7 : b == '=' ? 10 : -1;
      break;
    case '>':
      bit = b == '\0' ? 9 : b == '<' ? 5 : b == '=' ? 11 : -1;
      break;
    case 'O':
      bit = b == 'R' ? 15 : -1;
      break;
    case 'I':
      bit = b == 'N' ? 20 : b == 'S' ? 21 : -1;
      break;
    case 'A':
      bit = b == 'S' ? 22 : -1;
      break;
    default:
      break;
  }
  return bit < 0 ? 0 : 1u << bit;
}

// The bit of an operator word's token (DIV, AND, IN...); 0 for another
// name. Asked of every name the parser takes.
uint32_t WordOperatorBit(TName word);

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_OPERATORS_H_
