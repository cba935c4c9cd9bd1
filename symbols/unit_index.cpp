#include "symbols/unit_index.h"

namespace tarnwick {

namespace {

inline size_t Mix(uint64_t key) {
  key ^= key >> 31;
  key *= 0x9e3779b97f4a7c15ULL;
  return static_cast<size_t>(key ^ (key >> 29));
}

}  // namespace

void TScopeTable::Build(std::vector<TDecl>& decls) {
  size_t size = 16;
  while (size < decls.size() * 2) size *= 2;
  slots_.assign(size, TSlot{0, kNone});
  const size_t mask = size - 1;
  // Backwards, each in front of the later ones: a name's list runs in the
  // order of declaration and the table holds its first.
  for (size_t d = decls.size(); d-- > 0;) {
    TDecl& decl = decls[d];
    decl.next = kNone;
    if ((decl.flags & kDeclHidden) != 0 || decl.name == kNoName ||
        decl.scope == kNone)
      continue;
    const uint64_t key = Key(decl.scope, decl.name);
    size_t i = Mix(key) & mask;
    while (slots_[i].decl != kNone && slots_[i].key != key) i = (i + 1) & mask;
    if (slots_[i].decl != kNone) decl.next = slots_[i].decl;
    slots_[i] = TSlot{key, static_cast<uint32_t>(d)};
  }
}

uint32_t TScopeTable::Find(uint32_t scope, TName name) const {
  if (slots_.empty()) return kNone;
  const uint64_t key = Key(scope, name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i].decl == kNone) return kNone;
    if (slots_[i].key == key) return slots_[i].decl;
  }
}

}  // namespace tarnwick
