#include "symbols/symbol_search.h"

#include <algorithm>
#include <map>

namespace tarnwick {

namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

struct TCandidate {
  int rank;
  uint32_t unit;
  const TOutlineItem* item;
  const TOutlineItem* container;
};

// The items of an outline, each with the one it belongs to; bodies are
// their declarations' second places and are left out, with what they hold.
void Flatten(TSymbolIndex& index, uint32_t unit, const TOutlineItem& item,
             const TOutlineItem* container, std::vector<TCandidate>* out) {
  if (!(index.Canonical({unit, item.decl}) == TDeclRef{unit, item.decl}) ||
      index.unit(unit).decls[item.decl].qualifier != kNone)
    return;
  out->push_back({0, unit, &item, container});
  for (const TOutlineItem& child : item.children)
    Flatten(index, unit, child, &item, out);
}

}  // namespace

int MatchRank(std::string_view name, std::string_view query) {
  if (query.empty()) return 3;
  std::string upper(query);
  for (char& c : upper) c = Upper(c);
  if (name == upper) return 0;
  if (name.substr(0, upper.size()) == upper) return 1;
  if (name.find(upper) != std::string_view::npos) return 2;
  size_t at = 0;
  for (char c : upper) {
    at = name.find(c, at);
    if (at == std::string_view::npos) return -1;
    ++at;
  }
  return 3;
}

std::vector<TSymbolHit> SearchSymbols(TSymbolIndex& index,
                                      const std::vector<uint32_t>& units,
                                      std::string_view query, size_t limit) {
  // Outlines in upper case: spelling needs the texts, read for the few
  // that are given back only.
  std::vector<std::vector<TOutlineItem>> outlines;
  outlines.reserve(units.size());
  std::vector<TCandidate> all;
  for (uint32_t u : units) {
    // Resolved, a body is known as its declaration's second place.
    index.Resolve(u);
    outlines.push_back(Outline(index.unit(u), index.names(), kNone, nullptr));
    for (const TOutlineItem& item : outlines.back())
      Flatten(index, u, item, nullptr, &all);
  }
  std::vector<TCandidate> matched;
  for (TCandidate& c : all) {
    c.rank = MatchRank(c.item->name, query);
    if (c.rank >= 0) matched.push_back(c);
  }
  auto before = [](const TCandidate& a, const TCandidate& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.item->name.size() != b.item->name.size())
      return a.item->name.size() < b.item->name.size();
    if (a.item->name != b.item->name) return a.item->name < b.item->name;
    if (a.unit != b.unit) return a.unit < b.unit;
    return a.item->place.offset < b.item->place.offset;
  };
  if (matched.size() > limit) {
    std::partial_sort(matched.begin(), matched.begin() + limit, matched.end(),
                      before);
    matched.resize(limit);
  } else {
    std::sort(matched.begin(), matched.end(), before);
  }

  std::map<std::string, std::string> texts;
  auto spell = [&](uint32_t u, const TOutlineItem& item) {
    const std::string& path = index.unit(u).files[item.place.file];
    auto it = texts.find(path);
    if (it == texts.end()) {
      std::string text;
      index.sources().ReadText(path, &text);
      it = texts.emplace(path, std::move(text)).first;
    }
    const std::string& text = it->second;
    if (item.place.offset + item.name.size() <= text.size()) {
      std::string spelled = text.substr(item.place.offset, item.name.size());
      std::string upper = spelled;
      for (char& c : upper) c = Upper(c);
      if (upper == item.name) return spelled;
    }
    return item.name;
  };
  std::vector<TSymbolHit> hits;
  for (const TCandidate& c : matched) {
    TSymbolHit hit;
    hit.unit = c.unit;
    hit.path = index.unit(c.unit).files[c.item->place.file];
    hit.name = spell(c.unit, *c.item);
    hit.kind = c.item->kind;
    hit.place = c.item->place;
    hit.length = c.item->length;
    if (c.container != nullptr) hit.container = spell(c.unit, *c.container);
    hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace tarnwick
