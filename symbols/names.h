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
  // This table's own number, unlike any other table's in the process: a
  // name's number means something only with it.
  uint64_t id() const { return id_; }

 private:
  static uint32_t Hash(std::string_view text);
  bool Equal(TName name, std::string_view text) const;
  void Grow();

  // A slot holds what a probe compares: the hash, whose low five bits are
  // the name's length (17 for any longer than 16 bytes), and for a name of
  // up to 16 bytes its upper-case first and last eight bytes (see
  // names.cpp), which with the length tell it whole; a longer name's
  // spelling is compared. One read per probe, the spelling not touched.
  struct TSlot {
    uint32_t hash = 0;
    TName name = kNoName;  // kNoName: empty
    uint64_t first = 0;
    uint64_t last = 0;
  };
  // The slot holding `text`, or the empty one where it would go; `*want`
  // filled as its slot would be, but for the name.
  size_t Locate(std::string_view text, TSlot* want) const;
  size_t Home(uint32_t hash) const { return (hash >> 5) & (slots_.size() - 1); }
  uint64_t id_;
  std::string chars_;             // every spelling, back to back
  std::vector<uint32_t> starts_;  // name -> start in chars_; one past the end
  std::vector<TSlot> slots_;      // open addressing
};

// True when `c` may continue an identifier (letters, digits, "_", 8-bit).
inline bool IsNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_NAMES_H_
