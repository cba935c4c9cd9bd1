#include "symbols/unit_index.h"

namespace tarnwick {

namespace {

inline uint64_t Mix(uint32_t scope, TName name) {
  uint64_t key = (static_cast<uint64_t>(scope) << 32) | name;
  key ^= key >> 31;
  key *= 0x9e3779b97f4a7c15ULL;
  return key ^ (key >> 29);
}

// The part of a hash a slot keeps beside its declaration: the bits that
// the slot's place in the table does not already tell.
inline uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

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
    const uint64_t hash = Mix(decl.scope, decl.name);
    const uint32_t tag = Tag(hash);
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
      const TSlot& slot = slots_[i];
      if (slot.decl == kNone) break;
      if (slot.tag == tag && decls[slot.decl].scope == decl.scope &&
          decls[slot.decl].name == decl.name)
        break;
    }
    if (slots_[i].decl != kNone) decl.next = slots_[i].decl;
    slots_[i] = TSlot{tag, static_cast<uint32_t>(d)};
  }
}

uint32_t TScopeTable::Find(const std::vector<TDecl>& decls, uint32_t scope,
                           TName name) const {
  if (slots_.empty()) return kNone;
  const uint64_t hash = Mix(scope, name);
  const uint32_t tag = Tag(hash);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& slot = slots_[i];
    if (slot.decl == kNone) return kNone;
    if (slot.tag == tag && slot.decl < decls.size() &&
        decls[slot.decl].scope == scope && decls[slot.decl].name == name)
      return slot.decl;
  }
}

}  // namespace tarnwick
