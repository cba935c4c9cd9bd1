/*
 * Lists the outline declarations of the given units once, after resolving them, and searches that
 * list by name. Add walks each outline tree depth first, skipping bodies and entries with a
 * qualifier along with everything under them, and records each child's parent as an entry number.
 * Search ranks every entry with MatchRank, keeps the best `limit` in a fixed order, and only then
 * reads source texts to give those few names their written spelling.
 */
#include "symbols/symbol_search.h"

#include <algorithm>
#include <map>

namespace tarnwick {

namespace {

// ASCII letters only; any other byte, including UTF-8 bytes, is left as it is.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

int MatchRank(std::string_view name, std::string_view query) {
  if (query.empty()) return 3;
  if (name == query) return 0;
  if (name.substr(0, query.size()) == query) return 1;
  if (name.find(query) != std::string_view::npos) return 2;
  // Greedy scan: each query letter is looked for after the previous one found. Example: "TBA" in
  // "TBUTTONBAR" finds T at 0, B at 1, A at 8, so it gives 3.
  size_t at = 0;
  for (char c : query) {
    at = name.find(c, at);
    if (at == std::string_view::npos) return -1;
    ++at;
  }
  return 3;
}

TSymbolCatalog::TSymbolCatalog(TSymbolIndex& index,
                               const std::vector<uint32_t>& units)
    : index_(index) {
  for (uint32_t u : units) {
    index_.Resolve(u);
    // Upper case: spelling needs the texts, read for the few that are
    // given back only.
    for (const TOutlineItem& item :
         Outline(index_.unit(u), index_.names(), kNone, nullptr))
      Add(u, item, kNone);
  }
}

void TSymbolCatalog::Add(uint32_t unit, const TOutlineItem& item,
                         uint32_t container) {
  // Bodies are their declarations' second places: left out, with what
  // they hold.
  if (!(index_.Canonical({unit, item.decl}) == TDeclRef{unit, item.decl}) ||
      index_.unit(unit).decls[item.decl].qualifier != kNone)
    return;
  // The entry's own number, given to its children as their container; a parent is always pushed
  // before its children.
  const uint32_t me = static_cast<uint32_t>(entries_.size());
  entries_.push_back(
      {unit, item.name, item.kind, item.place, item.length, container});
  for (const TOutlineItem& child : item.children) Add(unit, child, me);
}

std::vector<TSymbolHit> TSymbolCatalog::Search(std::string_view query,
                                               size_t limit) const {
  std::string upper(query);
  for (char& c : upper) c = Upper(c);
  struct TMatch {
    int rank;
    uint32_t entry;
  };
  std::vector<TMatch> matched;
  for (uint32_t e = 0; e < entries_.size(); ++e) {
    const int rank = MatchRank(entries_[e].name, upper);
    if (rank >= 0) matched.push_back({rank, e});
  }
  auto before = [this](const TMatch& a, const TMatch& b) {
    const TEntry& x = entries_[a.entry];
    const TEntry& y = entries_[b.entry];
    if (a.rank != b.rank) return a.rank < b.rank;
    if (x.name.size() != y.name.size()) return x.name.size() < y.name.size();
    if (x.name != y.name) return x.name < y.name;
    if (x.unit != y.unit) return x.unit < y.unit;
    return x.place.offset < y.place.offset;
  };
  // Only the first `limit` are ordered when there are more; a `limit` of 0 leaves no hits.
  if (matched.size() > limit) {
    std::partial_sort(matched.begin(), matched.begin() + limit, matched.end(),
                      before);
    matched.resize(limit);
  } else {
    std::sort(matched.begin(), matched.end(), before);
  }

  // Texts read during this search, by path, so each file is read at most once however many hits it
  // holds.
  std::map<std::string, std::string> texts;
  auto spell = [&](const TEntry& entry) {
    const std::string& path = index_.unit(entry.unit).files[entry.place.file];
    auto it = texts.find(path);
    if (it == texts.end()) {
      std::string text;
      index_.sources().ReadText(path, &text);
      it = texts.emplace(path, std::move(text)).first;
    }
    const std::string& text = it->second;
    // The text is used only if it still holds the name at that place, ignoring case; a changed or
    // unreadable file gives the stored upper-case name.
    if (entry.place.offset + entry.name.size() <= text.size()) {
      std::string spelled = text.substr(entry.place.offset, entry.name.size());
      std::string check = spelled;
      for (char& c : check) c = Upper(c);
      if (check == entry.name) return spelled;
    }
    return entry.name;
  };
  std::vector<TSymbolHit> hits;
  for (const TMatch& m : matched) {
    const TEntry& entry = entries_[m.entry];
    TSymbolHit hit;
    hit.unit = entry.unit;
    hit.path = index_.unit(entry.unit).files[entry.place.file];
    hit.name = spell(entry);
    hit.kind = entry.kind;
    hit.place = entry.place;
    hit.length = entry.length;
    if (entry.container != kNone)
      hit.container = spell(entries_[entry.container]);
    hits.push_back(std::move(hit));
  }
  return hits;
}

std::vector<TSymbolHit> SearchSymbols(TSymbolIndex& index,
                                      const std::vector<uint32_t>& units,
                                      std::string_view query, size_t limit) {
  // Builds and resolves a fresh catalog on each call; a caller searching repeatedly can keep a
  // TSymbolCatalog.
  return TSymbolCatalog(index, units).Search(query, limit);
}

}  // namespace tarnwick
