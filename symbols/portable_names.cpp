#include "symbols/portable_names.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Names every table numbers alike, and "no name" in a type node's field.
bool Fixed(TName name) { return name < kWordCount || name == kNone; }

}  // namespace

void MakePortable(const TNameTable& from, TUnitIndex* index,
                  TNameSpellings* spellings, TPortableScratch* scratch) {
  TPortableScratch own;
  TPortableScratch& s = scratch != nullptr ? *scratch : own;
  if (s.number.size() < from.size()) {
    s.number.resize(from.size());
    s.call_of.resize(from.size(), 0);
  }
  if (++s.call == 0) {
    // Once in four billion calls: the marks of the first would match.
    std::fill(s.call_of.begin(), s.call_of.end(), 0);
    s.call = 1;
  }
  spellings->chars.clear();
  spellings->ends.clear();
  spellings->from.clear();
  spellings->table = from.id();
  ForEachName(*index, [&](TName& name) {
    if (Fixed(name)) return;
    if (s.call_of[name] != s.call) {
      s.call_of[name] = s.call;
      s.number[name] = static_cast<TName>(kWordCount + spellings->size());
      spellings->chars += from.Text(name);
      spellings->ends.push_back(static_cast<uint32_t>(spellings->chars.size()));
      spellings->from.push_back(name);
    }
    name = s.number[name];
  });
}

bool TakeNames(const TNameSpellings& spellings, TNameTable& to,
               TUnitIndex* index, TTakenNames* taken) {
  std::vector<TName> numbers(spellings.size());
  std::vector<TName>* known = nullptr;
  if (taken != nullptr && spellings.table != 0 &&
      spellings.from.size() == spellings.size())
    known = &(*taken)[spellings.table];
  for (size_t i = 0; i < spellings.size(); ++i) {
    if (known == nullptr) {
      numbers[i] = to.Intern(spellings.at(i));
      continue;
    }
    // The names' table is far larger than the processor's caches: most
    // names come again and again, and are found here instead.
    const TName own = spellings.from[i];
    if (own >= known->size()) known->resize(own + 1, kNoName);
    TName& number = (*known)[own];
    if (number == kNoName) number = to.Intern(spellings.at(i));
    numbers[i] = number;
  }
  bool ok = true;
  ForEachName(*index, [&](TName& name) {
    if (Fixed(name)) return;
    const size_t i = name - kWordCount;
    if (i >= numbers.size()) {
      ok = false;
      return;
    }
    name = numbers[i];
  });
  if (ok) index->table.Build(index->decls);
  return ok;
}

}  // namespace tarnwick
