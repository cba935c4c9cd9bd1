// A small summary of what a unit file's text holds, for a search that may
// pass over the file without reading it: the runs of three characters of
// the text as a case-blind search compares it (each line upper-cased in its
// own encoding), hashed into a bit set. A text that holds what is searched
// for holds each of its runs of three ASCII characters, so a file whose set
// lacks one of them holds no occurrence, whatever the options (--word and
// --code only take matches away). A set may say yes wrongly, never no.
//
// The set is a plain string of bytes, kept with the file's scan and
// trusted only while the file keeps the stamp it had when read.
#ifndef TARNWICK_ENGINE_TEXT_GRAMS_H_
#define TARNWICK_ENGINE_TEXT_GRAMS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

// The set of `text`: between 64 and 4096 bytes, a power of two, about half
// its bits set (a larger text takes a larger set).
std::string TextGramsOf(std::string_view text);

// Whether `grams` has the shape TextGramsOf gives (a cache holds it).
bool ValidTextGrams(std::string_view grams);

// What a search for `find` asks of each file's set.
class TGramProbe {
 public:
  explicit TGramProbe(std::string_view find);
  // False only when a text with the set `grams` cannot hold `find`, in
  // either letter case. A set of the wrong shape says yes.
  bool MayHold(std::string_view grams) const;

 private:
  std::vector<uint64_t> hashes_;  // of the find text's runs of three
};

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_TEXT_GRAMS_H_
