#include "symbols/names.h"

#include <cstring>

namespace tarnwick {

namespace {

inline unsigned char Fold(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

constexpr const char* kWordTexts[] = {
#define X(w) #w,
#include "symbols/words.inc"
#undef X
};

}  // namespace

TNameTable::TNameTable() {
  starts_.push_back(0);  // kNoName: the empty spelling
  starts_.push_back(0);
  slots_.assign(1024, kNoName);
  for (const char* text : kWordTexts) Intern(text);
}

uint64_t TNameTable::Hash(std::string_view text) {
  // FNV-1a over the folded bytes: names are short, and this keeps the
  // table's cost per identifier at a few cycles a byte.
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    h ^= Fold(c);
    h *= 0x100000001b3ULL;
  }
  return h ^ (h >> 29);
}

bool TNameTable::Equal(TName name, std::string_view text) const {
  if (Length(name) != text.size()) return false;
  const char* stored = chars_.data() + starts_[name];
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(stored[i]) !=
        Fold(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

void TNameTable::Grow() {
  std::vector<TName> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, kNoName);
  const size_t mask = slots_.size() - 1;
  for (TName name : old) {
    if (name == kNoName) continue;
    size_t i = Hash(Text(name)) & mask;
    while (slots_[i] != kNoName) i = (i + 1) & mask;
    slots_[i] = name;
  }
}

TName TNameTable::Find(std::string_view text) const {
  if (text.empty()) return kNoName;
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(text) & mask;; i = (i + 1) & mask) {
    const TName name = slots_[i];
    if (name == kNoName) return kNoName;
    if (Equal(name, text)) return name;
  }
}

TName TNameTable::Intern(std::string_view text) {
  if (text.empty()) return kNoName;
  size_t mask = slots_.size() - 1;
  size_t i = Hash(text) & mask;
  for (;; i = (i + 1) & mask) {
    const TName name = slots_[i];
    if (name == kNoName) break;
    if (Equal(name, text)) return name;
  }
  const TName name = static_cast<TName>(starts_.size() - 1);
  for (unsigned char c : text) chars_.push_back(static_cast<char>(Fold(c)));
  starts_.push_back(static_cast<uint32_t>(chars_.size()));
  slots_[i] = name;
  // Kept at most half full, so probes stay short.
  if (size() * 2 > slots_.size()) Grow();
  return name;
}

}  // namespace tarnwick
