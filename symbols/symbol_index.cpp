/*
 * Keeps every unit read so far, found by upper-cased path and by unit name, with its parsed index
 * and the answers worked out from it. A unit is read whole when asked for directly (LoadFile) and
 * interface only when another unit uses it (LoadUnit). Each reading comes from the cache, a
 * reading done ahead or a fresh parse. ReadRest later completes an interface-only unit, but keeps
 * the first reading unless the new one extends it. Warnings are reported only for whole readings.
 * ReadAgain re-parses changed files and makes every unit that searches them, directly or through
 * others, forget its answers.
 */
#include "symbols/symbol_index.h"

#include <algorithm>
#include <optional>

#include "symbols/index_ahead.h"
#include "symbols/parse_unit.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// ASCII upper-casing lets paths that differ only in letter case share one key: "src/Foo.pas"
// becomes "SRC/FOO.PAS".
std::string UpperPath(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return key;
}

}  // namespace

TSymbolIndex::TSymbolIndex(TUnitSources& sources, TWarningSink warn,
                           TUnitCache* cache)
    : members_(std::make_unique<TMemberCache>()),
      sources_(sources),
      warn_(std::move(warn)),
      cache_(cache) {}

TSymbolIndex::~TSymbolIndex() = default;

namespace {

// Forgets which units a unit searches: its uses may have changed.
void ForgetSearch(TSymbolIndex::TUnitState& st) {
  st.search_known = false;
  st.search_names.clear();
  st.search_units.clear();
  st.implementation_units = 0;
  st.search_all_known = false;
  st.search_all.clear();
}

// True when `whole` starts with everything `part` holds.
bool Continues(const TUnitIndex& part, const TUnitIndex& whole) {
  // Declarations are matched by name, kind and offset; the other arrays are compared by size only.
  if (whole.decls.size() < part.decls.size() ||
      whole.scopes.size() < part.scopes.size() ||
      whole.types.size() < part.types.size() ||
      whole.chains.size() < part.chains.size() ||
      whole.steps.size() < part.steps.size() || whole.name != part.name)
    return false;
  for (size_t i = 0; i < part.decls.size(); ++i) {
    if (whole.decls[i].name != part.decls[i].name ||
        whole.decls[i].kind != part.decls[i].kind ||
        whole.decls[i].place.offset != part.decls[i].place.offset)
      return false;
  }
  return true;
}

}  // namespace

uint32_t TSymbolIndex::LoadFile(const std::string& path) {
  return Read(path, true);
}

// A path seen before returns its id. A whole request then completes an interface-only unit or
// plays back the warnings held for it, once. The path is marked kNone before reading, so a cycle
// of uses that comes back here ends. A failed reading stays kNone and is not tried again.
uint32_t TSymbolIndex::Read(const std::string& path, bool whole) {
  const std::string key = UpperPath(path);
  auto it = by_path_.find(key);
  if (it != by_path_.end()) {
    const uint32_t id = it->second;
    if (id != kNone && whole) {
      TUnitState& st = *units_[id];
      if (st.interface_only) {
        ReadRest(id, path, warn_);
      } else if (!st.held_warnings.empty()) {
        if (warn_) {
          for (const TKeptWarning& w : st.held_warnings)
            warn_(w.path, w.line, w.text);
        }
        st.held_warnings.clear();
      }
    }
    return id;
  }
  by_path_[key] = kNone;
  // A unit read only for the names others use from it is not the user's
  // to fix: its faults are not reported.
  const TWarningSink warn = whole ? warn_ : TWarningSink();
  auto state = std::make_unique<TUnitState>();
  bool read_whole = false;
  if (!Reading(path, !whole, warn, &state->index, &read_whole,
               &state->held_warnings))
    return kNone;
  // A program has no interface section, so it is never interface only.
  state->interface_only = !read_whole && !state->index.is_program;
  const uint32_t id = static_cast<uint32_t>(units_.size());
  units_.push_back(std::move(state));
  by_path_[key] = id;
  const TName name = units_[id]->index.name;
  // The first unit to claim a name keeps it; a later file with the same unit name is reachable
  // only by path.
  if (name != kNoName && by_name_.find(name) == by_name_.end())
    by_name_[name] = id;
  return id;
}

// Tries the cache, then a reading done ahead, then a parse. While parsing, warnings are reported
// and also collected, so the cache entry can replay them later.
bool TSymbolIndex::Reading(const std::string& path, bool interface_only,
                           const TWarningSink& warn, TUnitIndex* index,
                           bool* whole, std::vector<TKeptWarning>* held) {
  std::vector<TKeptWarning> warnings;
  if (cache_ != nullptr && cache_->Load(sources_, path, interface_only, names_,
                                        index, whole, &warnings)) {
    if (warn) {
      for (const TKeptWarning& w : warnings) warn(w.path, w.line, w.text);
    }
    return true;
  }
  if (ahead_ != nullptr &&
      TakeAhead(path, interface_only, warn, index, whole, held))
    return true;
  TWarningSink keep;
  if (warn) {
    keep = [&](const std::string& file, int line, const std::string& text) {
      warnings.push_back({file, line, text});
      warn(file, line, text);
    };
  }
  std::unique_ptr<TPreprocessor> source = sources_.Open(path, keep);
  if (!source) return false;
  *index = ParseUnit(*source, names_, keep, interface_only);
  *whole = !interface_only;
  if (cache_ != nullptr) {
    cache_->Store(sources_, path, interface_only, *source, *index, names_,
                  warnings);
  }
  return true;
}

bool TSymbolIndex::TakeAhead(const std::string& path, bool interface_only,
                             const TWarningSink& warn, TUnitIndex* index,
                             bool* whole, std::vector<TKeptWarning>* held) {
  // A whole reading serves where the interface is asked for, but for the
  // warnings: a unit read for others' sake gives none until it is asked
  // for whole, so they are held till then (or dropped, with no one to
  // hold them).
  std::optional<TAheadReading> reading =
      ahead_->Take(path, interface_only, held != nullptr);
  // With nothing read ahead for this path, or names that cannot be taken over, the caller parses
  // the file itself.
  if (!reading || !TakeNames(reading->spellings, names_, &reading->kept.index,
                             &taken_names_))
    return false;
  TKeptReading& kept = reading->kept;
  if (interface_only && !kept.interface_only) {
    *held = std::move(kept.warnings);
  } else if (warn) {
    for (const TKeptWarning& w : kept.warnings) warn(w.path, w.line, w.text);
  }
  if (cache_ != nullptr && !reading->record.empty())
    cache_->StoreRecord(sources_, path, kept, reading->record);
  *whole = !kept.interface_only;
  *index = std::move(kept.index);
  return true;
}

// Clears interface_only and sets rest_unread before reading, so a Read of the same unit during the
// reading does not start ReadRest again. When the reading fails or does not extend the first one,
// rest_unread stays set. Otherwise everything worked out from the old index is dropped. The member
// cache is cleared for all units.
void TSymbolIndex::ReadRest(uint32_t u, const std::string& path,
                            const TWarningSink& warn) {
  TUnitState& st = *units_[u];
  st.interface_only = false;
  st.rest_unread = true;
  TUnitIndex whole;
  bool read_whole = false;
  if (!Reading(path, false, warn, &whole, &read_whole)) return;
  // A file changed since its first reading keeps that reading.
  if (!Continues(st.index, whole)) return;
  st.rest_unread = false;
  st.index = std::move(whole);
  st.linked = false;
  st.resolved = false;
  ForgetSearch(st);
  st.outside.Clear();
  st.outside_interface.Clear();
  st.helpers_known = false;
  st.helpers.clear();
  st.lists_known = false;
  st.own_helpers.clear();
  st.default_properties.clear();
  members_->Clear();
}

// Marks the name kNone before reading, so a cycle of uses ends instead of recursing. A name whose
// file cannot be found stays kNone until ReadAgain looks for missing units. Units reached this way
// are read interface only.
uint32_t TSymbolIndex::LoadUnit(TName name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return it->second;
  by_name_[name] = kNone;  // while it is read, and when it is missing
  const std::string path = sources_.FileOf(names_.Text(name));
  if (path.empty()) return kNone;
  const uint32_t id = Read(path, false);
  by_name_[name] = id;
  return id;
}

// Returns true only when the unit's whole text is now in the index.
bool TSymbolIndex::ReadWhole(uint32_t u) {
  if (u >= units_.size()) return false;
  // Read for the sake of others: its faults are not the user's to fix.
  if (units_[u]->interface_only)
    ReadRest(u, std::string(units_[u]->index.files[0]), TWarningSink());
  return !units_[u]->interface_only && !units_[u]->rest_unread;
}

void TSymbolIndex::Resolve(uint32_t u) {
  if (u >= units_.size() || units_[u]->resolved) return;
  // Set before ResolveAll, so a nested Resolve of the same unit returns at once.
  units_[u]->resolved = true;
  TResolver(*this).ResolveAll(u);
}

// Links the unit and decides just the chain holding `step`, at the step's offset within that
// chain. For example, a chain starting at 40 and step 43 give offset 3. When the decision cut
// anything, all answers are reset and the unit is resolved in full.
void TSymbolIndex::ResolveStep(uint32_t u, uint32_t step) {
  if (u >= units_.size() || units_[u]->resolved) return;
  TResolver resolver(*this);
  resolver.Link(u);
  if (step == kNone) return;
  const uint32_t chain = resolver.ChainOfStep(u, step);
  if (chain == kNone) return;
  resolver.DecideStep(u, chain, step - units_[u]->index.chains[chain].first);
  if (resolver.cuts() == 0) return;
  ResetResolution();
  Resolve(u);
}

TDeclRef TSymbolIndex::StepDecl(uint32_t u, uint32_t step) const {
  if (u >= units_.size() || step >= units_[u]->step_decl.size()) return {};
  return Canonical(units_[u]->step_decl[step]);
}

TDeclRef TSymbolIndex::Canonical(TDeclRef d) const {
  // Chains of second places are short (a body's parameter, its
  // declaration); the bound guards against a cycle all the same.
  for (int i = 0; i < 8 && d.valid(); ++i) {
    const uint32_t c = units_[d.unit]->index.decls[d.decl].canonical;
    if (c == d.decl || c == kNone) break;
    d.decl = c;
  }
  return d;
}

const TUnitIndex& TSymbolIndex::unit(uint32_t u) const {
  return units_[u]->index;
}

TUnitIndex& TSymbolIndex::MutableUnit(uint32_t u) { return units_[u]->index; }

void TSymbolIndex::RebuildTable(uint32_t u) {
  // The name table is built from decls, so it must be rebuilt after they change.
  TUnitIndex& x = units_[u]->index;
  x.table.Build(x.decls);
}

namespace {

// Forgets what was worked out of a unit's names; its records stay.
void ForgetAnswers(TSymbolIndex::TUnitState& st) {
  // Clears per-unit answers and caches only; the index, search lists and held warnings stay.
  st.resolved = false;
  std::fill(st.step_decl.begin(), st.step_decl.end(), TDeclRef{});
  std::fill(st.chain_state.begin(), st.chain_state.end(), 0);
  std::fill(st.chain_value.begin(), st.chain_value.end(), TValue{});
  std::fill(st.type_state.begin(), st.type_state.end(), 0);
  std::fill(st.type_value.begin(), st.type_value.end(), TTypeRef{});
  std::fill(st.scope_class_state.begin(), st.scope_class_state.end(), 0);
  st.outside.Clear();
  st.outside_interface.Clear();
  st.helpers_known = false;
  st.helpers.clear();
}

}  // namespace

void TSymbolIndex::ResetResolution() {
  members_->Clear();
  for (auto& state : units_) ForgetAnswers(*state);
}

bool TSymbolIndex::resolved(uint32_t u) const {
  return u < units_.size() && units_[u]->resolved;
}

// Returns the roots plus every unit that searches one of them, directly or through other units, in
// id order. For example, if A searches B, B searches C and the roots are {C}, the result is {A, B,
// C}. Units whose search list was never worked out add no edges.
std::vector<uint32_t> TSymbolIndex::Dependents(
    const std::vector<uint32_t>& roots) const {
  // Answers reach another unit only through the units a unit searches:
  // those it knows are the edges, followed backwards.
  std::vector<std::vector<uint32_t>> searched_by(units_.size());
  for (uint32_t v = 0; v < units_.size(); ++v) {
    if (!units_[v]->search_known) continue;
    for (uint32_t w : units_[v]->search_units) {
      if (w < units_.size()) searched_by[w].push_back(v);
    }
  }
  std::vector<bool> seen(units_.size(), false);
  std::vector<uint32_t> todo;
  for (uint32_t r : roots) {
    if (r < units_.size() && !seen[r]) {
      seen[r] = true;
      todo.push_back(r);
    }
  }
  while (!todo.empty()) {
    const uint32_t w = todo.back();
    todo.pop_back();
    for (uint32_t v : searched_by[w]) {
      if (seen[v]) continue;
      seen[v] = true;
      todo.push_back(v);
    }
  }
  std::vector<uint32_t> found;
  for (uint32_t v = 0; v < units_.size(); ++v) {
    if (seen[v]) found.push_back(v);
  }
  return found;
}

std::vector<uint32_t> TSymbolIndex::ReadAgain(
    const std::vector<uint32_t>& changed, bool look_for_missing) {
  std::vector<uint32_t> roots;
  for (uint32_t u : changed) {
    if (u >= units_.size()) continue;
    TUnitState& st = *units_[u];
    if (st.index.files.empty()) continue;
    // Each changed unit is re-parsed in its current interface-only mode, with warnings only for
    // whole units. A file that cannot be opened leaves an empty index that keeps its path.
    const std::string path = st.index.files[0];
    const TName old_name = st.index.name;
    const TWarningSink warn = st.interface_only ? TWarningSink() : warn_;
    std::unique_ptr<TPreprocessor> source = sources_.Open(path, warn);
    TUnitIndex fresh;
    if (source) {
      fresh = ParseUnit(*source, names_, warn, st.interface_only);
    } else {
      fresh.files.push_back(path);  // so that it can be read again later
    }
    // A unit that has become a program stops being interface only.
    st.interface_only = st.interface_only && !fresh.is_program;
    st.held_warnings.clear();
    st.index = std::move(fresh);
    st.linked = false;
    st.lists_known = false;
    st.own_helpers.clear();
    st.default_properties.clear();
    const TName new_name = st.index.name;
    if (new_name != old_name) {
      auto it = by_name_.find(old_name);
      if (it != by_name_.end() && it->second == u) by_name_.erase(it);
      if (new_name != kNoName) {
        auto [at, inserted] = by_name_.emplace(new_name, u);
        // emplace fails when the name is already mapped; an entry marking it missing (kNone) is
        // taken over by this unit.
        if (!inserted && at->second == kNone) at->second = u;
      }
    }
    roots.push_back(u);
  }
  // Names recorded as missing whose file can now be found are erased, so the next LoadUnit reads
  // them. Units naming them in a uses clause become roots. Finding system or objpas makes every
  // unit a root, since every unit searches them without naming them.
  if (look_for_missing) {
    std::vector<TName> found_now;
    for (auto it = by_name_.begin(); it != by_name_.end();) {
      if (it->second == kNone &&
          !sources_.FileOf(names_.Text(it->first)).empty()) {
        found_now.push_back(it->first);
        it = by_name_.erase(it);
      } else {
        ++it;
      }
    }
    const bool everyone = std::find(found_now.begin(), found_now.end(),
                                    kWSystem) != found_now.end() ||
                          std::find(found_now.begin(), found_now.end(),
                                    kWObjpas) != found_now.end();
    for (uint32_t v = 0; v < units_.size() && !found_now.empty(); ++v) {
      bool uses = everyone;
      for (const TUsedUnit& used : units_[v]->index.uses) {
        uses = uses || std::find(found_now.begin(), found_now.end(),
                                 used.name) != found_now.end();
      }
      if (uses) roots.push_back(v);
    }
  }
  const std::vector<uint32_t> forgotten = Dependents(roots);
  for (uint32_t v : forgotten) {
    TUnitState& st = *units_[v];
    ForgetAnswers(st);
    ForgetSearch(st);
  }
  if (!forgotten.empty()) members_->Clear();
  return forgotten;
}

// Compares upper-cased paths against each of a unit's files, so a path may belong to several
// units.
std::vector<uint32_t> TSymbolIndex::UnitsOfFile(const std::string& path) const {
  const std::string key = UpperPath(path);
  std::vector<uint32_t> found;
  for (uint32_t u = 0; u < units_.size(); ++u) {
    for (const std::string& f : units_[u]->index.files) {
      if (UpperPath(f) == key) {
        found.push_back(u);
        break;
      }
    }
  }
  return found;
}

}  // namespace tarnwick
