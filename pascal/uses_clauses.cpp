#include "pascal/uses_clauses.h"

#include <cctype>

namespace tarnwick {

namespace {

bool IsWord(const TToken& t, std::string_view word) {
  return t.kind == TTokenKind::kIdent && SameWord(t.text, word);
}

bool IsSymbol(const TToken& t, char c) {
  return t.kind == TTokenKind::kSymbol && t.text.size() == 1 && t.text[0] == c;
}

// The text of a quoted string token: 'a''b' is a'b; #nn parts are kept
// as the characters they name.
std::string StringValue(std::string_view token) {
  std::string value;
  size_t i = 0;
  while (i < token.size()) {
    if (token[i] == '\'') {
      ++i;
      while (i < token.size()) {
        if (token[i] == '\'') {
          if (i + 1 < token.size() && token[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += token[i++];
      }
    } else if (token[i] == '#') {
      ++i;
      int base = 10;
      if (i < token.size() && token[i] == '$') base = 16, ++i;
      unsigned code = 0;
      while (i < token.size() &&
             std::isxdigit(static_cast<unsigned char>(token[i]))) {
        char c = token[i];
        unsigned digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (digit >= static_cast<unsigned>(base)) break;
        code = (code * base + digit) & 0xFFFF;
        ++i;
      }
      value += static_cast<char>(code & 0xFF);
    } else {
      ++i;
    }
  }
  return value;
}

// Reads "A, B.C in 'x.pas', D;" after the clause's keyword. Ends at ";" or
// at the end; a token that fits nowhere is stepped over.
void ReadClause(TPreprocessor& source, std::vector<TUsesEntry>* entries) {
  TToken t = source.Next();
  while (t.kind != TTokenKind::kEnd && !IsSymbol(t, ';')) {
    if (t.kind != TTokenKind::kIdent) {
      t = source.Next();
      continue;
    }
    TUsesEntry entry;
    entry.line = t.line;
    entry.begin = t.begin;
    entry.end = t.end;
    entry.written = std::string(t.text);
    entry.in_unit_file = source.InUnitFile();
    entry.name = UpperAscii(t.text);
    t = source.Next();
    while (IsSymbol(t, '.')) {
      t = source.Next();
      if (t.kind != TTokenKind::kIdent) break;
      entry.name += '.';
      entry.name += UpperAscii(t.text);
      entry.written += '.';
      entry.written += t.text;
      entry.end = t.end;
      t = source.Next();
    }
    if (IsWord(t, "in")) {
      t = source.Next();
      if (t.kind == TTokenKind::kString) {
        entry.in_path = StringValue(t.text);
        t = source.Next();
      }
    }
    entries->push_back(std::move(entry));
    while (t.kind != TTokenKind::kEnd && !IsSymbol(t, ',') &&
           !IsSymbol(t, ';')) {
      t = source.Next();
    }
    if (IsSymbol(t, ',')) t = source.Next();
  }
}

}  // namespace

TUsesClauses ReadUsesClauses(TPreprocessor& source) {
  TUsesClauses clauses;
  TToken t = source.Next();
  if (IsWord(t, "unit")) {
    while (t.kind != TTokenKind::kEnd && !IsWord(t, "interface"))
      t = source.Next();
    if (t.kind == TTokenKind::kEnd) return clauses;
    t = source.Next();
    if (IsWord(t, "uses")) ReadClause(source, &clauses.interface_uses);
    if (!IsWord(t, "implementation")) t = source.SkipToWord("implementation");
    if (t.kind == TTokenKind::kEnd) return clauses;
    t = source.Next();
    if (IsWord(t, "uses")) ReadClause(source, &clauses.implementation_uses);
    return clauses;
  }
  if (IsWord(t, "package")) {
    while (t.kind != TTokenKind::kEnd && !IsWord(t, "contains") &&
           !IsWord(t, "end"))
      t = source.Next();
    if (IsWord(t, "contains")) ReadClause(source, &clauses.interface_uses);
    return clauses;
  }
  if (IsWord(t, "program") || IsWord(t, "library")) {
    while (t.kind != TTokenKind::kEnd && !IsSymbol(t, ';')) t = source.Next();
    t = source.Next();
  }
  // A program's uses follows its heading; a main file may also lack one.
  if (IsWord(t, "uses")) ReadClause(source, &clauses.interface_uses);
  return clauses;
}

}  // namespace tarnwick
