// Interned Pascal identifiers. Every name of a source is matched ignoring
// ASCII letter case, so the table keeps one upper-case spelling per name and
// hands out a small number for it; the symbol layer compares numbers, never
// text. The words the parser itself must recognise (reserved words and the
// directives that are only words in some places) are entered first, in the
// order of TWord, so a word's number is its TWord value.
//
// A TNameTable is owned by one symbol index and lives as long as it; the
// views it returns stay valid until then. Not thread-safe.
#ifndef TARNWICK_SYMBOLS_NAMES_H_
#define TARNWICK_SYMBOLS_NAMES_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

using TName = uint32_t;
constexpr TName kNoName = 0;

// The numbers of the words of words.inc.
enum TWord : TName {
  kWordNone = 0,
#define X(w) kW##w,
#include "symbols/words.inc"
#undef X
  kWordCount
};
constexpr TName kLastAlwaysReserved = kWXor;

class TNameTable {
 public:
  TNameTable();

  // The number of `text`, entered if new. Letter case is ignored.
  TName Intern(std::string_view text);
  // The number of `text`, or kNoName when it was never entered.
  TName Find(std::string_view text) const;
  // The upper-case spelling.
  std::string_view Text(TName name) const {
    return std::string_view(chars_).substr(starts_[name],
                                           starts_[name + 1] - starts_[name]);
  }
  size_t Length(TName name) const { return starts_[name + 1] - starts_[name]; }
  size_t size() const { return starts_.size() - 1; }

 private:
  static uint32_t Hash(std::string_view text);
  bool Equal(TName name, std::string_view text) const;
  void Grow();

  struct TSlot {
    uint32_t hash = 0;
    TName name = kNoName;  // kNoName: empty
  };
  // A name of up to 16 bytes as its upper-case first and last eight bytes
  // (see names.cpp), so that a probe compares it without reaching for its
  // spelling; a longer name's words are 0 and its spelling is compared.
  struct TKey {
    uint64_t first = 0;
    uint64_t last = 0;
    uint32_t length = 0;
  };
  std::string chars_;             // every spelling, back to back
  std::vector<uint32_t> starts_;  // name -> start in chars_; one past the end
  std::vector<TKey> keys_;        // name -> its key
  std::vector<TSlot> slots_;      // open addressing
};

// True when `c` may continue an identifier (letters, digits, "_", 8-bit).
inline bool IsNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_NAMES_H_
