#include "symbols/unused_units.h"

#include <algorithm>

namespace tarnwick {

namespace {

// The dotted name at `offset` of `text`, as spelled there.
std::string NameAt(const std::string& text, uint32_t offset) {
  size_t end = offset;
  while (end < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    if (IsNameByte(c) || c == '&' ||
        (c == '.' && end + 1 < text.size() &&
         IsNameByte(static_cast<unsigned char>(text[end + 1]))))
      ++end;
    else
      break;
  }
  std::string name = text.substr(offset, end - offset);
  std::erase(name, '&');  // "&Type": the name is Type
  return name;
}

}  // namespace

std::string DeclaredUnitName(TSymbolIndex& index, uint32_t u,
                             const std::string& fallback) {
  if (u >= index.unit_count()) return fallback;
  const TUnitIndex& x = index.unit(u);
  if (x.unit_decl == kNone) return fallback;
  const TPlace& p = x.decls[x.unit_decl].place;
  std::string text;
  if (p.file >= x.files.size() ||
      !index.sources().ReadText(x.files[p.file], &text) ||
      p.offset >= text.size())
    return fallback;
  std::string name = NameAt(text, p.offset);
  return name.empty() ? fallback : name;
}

std::vector<TUnusedUnit> UnusedUnits(
    TSymbolIndex& index, TUnitUsage& usage, uint32_t u,
    const std::vector<std::string>& unfinished) {
  std::vector<TUnusedUnit> hints;
  if (u >= index.unit_count()) return hints;
  for (const TUsesEntryUse& e : usage.Of(u, false)) {
    if (e.unit == kNone || e.duplicate || !e.uses.empty()) continue;
    const std::string_view name = index.names().Text(index.unit(e.unit).name);
    const bool finished = std::find(unfinished.begin(), unfinished.end(),
                                    name) == unfinished.end();
    if (finished && usage.HasInitCode(e.unit)) continue;
    const TUnitIndex& x = index.unit(u);
    const TUsedUnit& used = x.uses[e.entry];
    const TStep& step = x.steps[x.chains[used.chain].first];
    TUnusedUnit hint;
    hint.path = x.files[step.place.file];
    hint.line = step.place.line;
    hint.col = step.place.col;
    hint.entry = e.entry;
    hint.name = DeclaredUnitName(index, e.unit,
                                 std::string(index.names().Text(used.name)));
    hints.push_back(std::move(hint));
  }
  if (!hints.empty()) {
    const TUnitIndex& x = index.unit(u);
    // A program without a heading is what the compiler calls it.
    const std::string user = DeclaredUnitName(
        index, u,
        x.is_program ? "Program" : std::string(index.names().Text(x.name)));
    for (TUnusedUnit& hint : hints) hint.user = user;
  }
  return hints;
}

}  // namespace tarnwick
