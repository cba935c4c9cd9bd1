#include "pascal/keywords.h"

#include <cstddef>
#include <iterator>

#include "pascal/modes.h"

namespace tarnwick {

namespace {

constexpr uint64_t kAllModes = Ms(kMsFpc) | Ms(kMsObjFpc) | Ms(kMsDelphi) |
                               Ms(kMsTp7) | Ms(kMsMac) | Ms(kMsIso) |
                               Ms(kMsExtPas);
constexpr uint64_t kNotIso = kAllModes & ~Ms(kMsIso);
constexpr uint64_t kNotIsoExt = kAllModes & ~(Ms(kMsIso) | Ms(kMsExtPas));

struct TEntry {
  std::string_view word;  // upper case
  uint64_t modes;
};
// In the order of TKeyword.
constexpr TEntry kEntries[] = {
    {"", 0},
    {"AND", kAllModes},
    {"ARRAY", kAllModes},
    {"AS", Ms(kMsClass)},
    {"ASM", kNotIso},
    {"BEGIN", kAllModes},
    {"BITPACKED", kNotIsoExt},
    {"CASE", kAllModes},
    {"CLASS", Ms(kMsClass)},
    {"CONST", kAllModes},
    {"CONSTRUCTOR", kNotIsoExt},
    {"CPPCLASS", Ms(kMsFpc)},
    {"DESTRUCTOR", kNotIsoExt},
    {"DISPINTERFACE", Ms(kMsClass)},
    {"DIV", kAllModes},
    {"DO", kAllModes},
    {"DOWNTO", kAllModes},
    {"ELSE", kAllModes},
    {"END", kAllModes},
    {"EXCEPT", Ms(kMsExcept)},
    {"EXPORTS", kNotIsoExt},
    {"FILE", kAllModes},
    {"FINALIZATION", Ms(kMsInitFinal)},
    {"FINALLY", Ms(kMsExcept)},
    {"FOR", kAllModes},
    {"FUNCTION", kAllModes},
    {"GOTO", kAllModes},
    {"IF", kAllModes},
    {"IMPLEMENTATION", kNotIsoExt},
    {"IN", kAllModes},
    {"INHERITED", kNotIsoExt},
    {"INITIALIZATION", Ms(kMsInitFinal)},
    {"INTERFACE", kNotIsoExt},
    {"IS", Ms(kMsClass)},
    {"LABEL", kAllModes},
    {"LIBRARY", kNotIsoExt},
    {"MOD", kAllModes},
    {"NIL", kAllModes},
    {"NOT", kAllModes},
    {"OBJCCATEGORY", Ms(kMsObjectiveC1)},
    {"OBJCCLASS", Ms(kMsObjectiveC1)},
    {"OBJCPROTOCOL", Ms(kMsObjectiveC1)},
    {"OBJECT", kNotIsoExt},
    {"OF", kAllModes},
    {"OPERATOR", Ms(kMsFpc)},
    {"OR", kAllModes},
    {"OTHERWISE", kNotIso},
    {"PACKED", kAllModes},
    {"PROCEDURE", kAllModes},
    {"PROGRAM", kAllModes},
    {"PROPERTY", Ms(kMsProperty)},
    {"RAISE", Ms(kMsExcept)},
    {"RECORD", kAllModes},
    {"REPEAT", kAllModes},
    {"RESOURCESTRING", kNotIsoExt},
    {"RETURN", Ms(kMsMac)},
    {"SET", kAllModes},
    {"SHL", kNotIsoExt},
    {"SHR", kNotIsoExt},
    {"STRING", kNotIsoExt},
    {"THEN", kAllModes},
    {"THREADVAR", kNotIsoExt},
    {"TO", kAllModes},
    {"TRY", Ms(kMsExcept)},
    {"TYPE", kAllModes},
    {"UNIT", kNotIsoExt},
    {"UNIV", Ms(kMsMac)},
    {"UNTIL", kAllModes},
    {"USES", kNotIsoExt},
    {"VAR", kAllModes},
    {"WHILE", kAllModes},
    {"WITH", kAllModes},
    {"XOR", kAllModes},
};
static_assert(std::size(kEntries) == kKwXor + 1);

constexpr size_t kShortest = 2;
constexpr size_t kLongest = 14;

// A hash of the length and three letters that no two keywords share, so a
// word is compared with one keyword at most. A byte's 0x20 bit is dropped:
// that upper-cases a letter, and turns no other byte into one.
constexpr uint8_t Slot(size_t size, unsigned char first, unsigned char second,
                       unsigned char last) {
  return static_cast<uint8_t>(size * 63 + (first & 0xDF) +
                              (second & 0xDF) * 12 + (last & 0xDF) * 8);
}

struct TSlots {
  TKeyword at[256] = {};
  bool clash = false;
  constexpr TSlots() {
    for (size_t k = 1; k < std::size(kEntries); ++k) {
      const std::string_view w = kEntries[k].word;
      const uint8_t s = Slot(w.size(), static_cast<unsigned char>(w[0]),
                             static_cast<unsigned char>(w[1]),
                             static_cast<unsigned char>(w.back()));
      if (at[s] != kKwNone) clash = true;
      at[s] = static_cast<TKeyword>(k);
    }
  }
};
constexpr TSlots kSlots;
static_assert(!kSlots.clash, "two keywords share a slot: change Slot");

constexpr bool KeywordLengthsFit() {
  for (size_t k = 1; k < std::size(kEntries); ++k) {
    if (kEntries[k].word.size() < kShortest ||
        kEntries[k].word.size() > kLongest)
      return false;
  }
  return true;
}
static_assert(KeywordLengthsFit());

constexpr TKeywordModes MakeModes() {
  TKeywordModes m;
  for (size_t k = 0; k < std::size(kEntries); ++k) m.of[k] = kEntries[k].modes;
  return m;
}

}  // namespace

constinit const TKeywordModes kKeywordModes = MakeModes();

TKeyword KeywordOf(std::string_view word) {
  const size_t n = word.size();
  if (n < kShortest || n > kLongest) return kKwNone;
  const auto* p = reinterpret_cast<const unsigned char*>(word.data());
  const TKeyword k = kSlots.at[Slot(n, p[0], p[1], p[n - 1])];
  const std::string_view key = kEntries[k].word;
  if (key.size() != n) return kKwNone;  // kKwNone's is empty
  for (size_t i = 0; i < n; ++i) {
    if ((p[i] & 0xDF) != static_cast<unsigned char>(key[i])) return kKwNone;
  }
  return k;
}

std::string_view KeywordText(TKeyword k) {
  return k < std::size(kEntries) ? kEntries[k].word : std::string_view();
}

}  // namespace tarnwick
