#include "lsp/uses_entry_removal.h"

#include "platform/upcase.h"

namespace tarnwick {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

size_t SkipBlanksBack(std::string_view text, size_t at) {
  while (at > 0 && IsBlank(text[at - 1])) --at;
  return at;
}

// The end of " in 'path'" after an entry's name at `at`, or `at`.
size_t AfterInPath(std::string_view text, size_t at) {
  const size_t in = SkipBlanks(text, at);
  if (in + 2 > text.size() || !SameText(text.substr(in, 2), "in") ||
      (in + 2 < text.size() && IsWordByte(text[in + 2])))
    return at;
  const size_t quote = SkipBlanks(text, in + 2);
  if (quote >= text.size() || text[quote] != '\'') return at;
  const size_t close = text.find('\'', quote + 1);
  if (close == std::string_view::npos) return at;
  return close + 1;
}

}  // namespace

bool UsesEntryCut(std::string_view text, size_t name_begin, size_t name_end,
                  TTextCut* cut) {
  if (name_begin >= name_end || name_end > text.size()) return false;
  const size_t entry_end = AfterInPath(text, name_end);
  const size_t next = SkipBlanks(text, entry_end);
  const size_t before = SkipBlanksBack(text, name_begin);
  if (next >= text.size() || before == 0) return false;
  if (text[next] == ',') {
    // "A, X, B" or "uses X, B": X, its comma and the blanks up to B.
    const size_t following = SkipBlanks(text, next + 1);
    if (following >= text.size() || !IsWordByte(text[following])) return false;
    *cut = {name_begin, following};
    return true;
  }
  if (text[next] != ';') return false;
  if (text[before - 1] == ',') {
    // "A, X;": the comma before X, and X.
    *cut = {before - 1, entry_end};
    return true;
  }
  // "uses X;": the whole clause, and the blanks after it up to the line's
  // end, so that no empty line is left where it stood.
  if (before < 4 || !SameText(text.substr(before - 4, 4), "uses") ||
      (before > 4 && IsWordByte(text[before - 5])))
    return false;
  size_t end = next + 1;
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  if (end < text.size() && text[end] == '\r') ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  *cut = {before - 4, end};
  return true;
}

}  // namespace tarnwick
