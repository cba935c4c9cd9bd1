#include "symbols/portable_names.h"

#include <unordered_map>

namespace tarnwick {

namespace {

// Names every table numbers alike, and "no name" in a type node's field.
bool Fixed(TName name) { return name < kWordCount || name == kNone; }

}  // namespace

void MakePortable(const TNameTable& from, TUnitIndex* index,
                  TNameSpellings* spellings) {
  spellings->chars.clear();
  spellings->ends.clear();
  std::unordered_map<TName, TName> local;
  ForEachName(*index, [&](TName& name) {
    if (Fixed(name)) return;
    auto [it, added] = local.try_emplace(
        name, static_cast<TName>(kWordCount + spellings->size()));
    if (added) {
      spellings->chars += from.Text(name);
      spellings->ends.push_back(static_cast<uint32_t>(spellings->chars.size()));
    }
    name = it->second;
  });
}

bool TakeNames(const TNameSpellings& spellings, TNameTable& to,
               TUnitIndex* index) {
  std::vector<TName> numbers(spellings.size());
  for (size_t i = 0; i < spellings.size(); ++i)
    numbers[i] = to.Intern(spellings.at(i));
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
