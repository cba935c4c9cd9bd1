#include "symbols/symbol_index.h"

#include <algorithm>

#include "symbols/parse_unit.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

std::string UpperPath(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return key;
}

}  // namespace

TSymbolIndex::TSymbolIndex(TUnitSources& sources, TWarningSink warn)
    : sources_(sources), warn_(std::move(warn)) {}

TSymbolIndex::~TSymbolIndex() = default;

uint32_t TSymbolIndex::LoadFile(const std::string& path) {
  const std::string key = UpperPath(path);
  auto it = by_path_.find(key);
  if (it != by_path_.end()) return it->second;
  by_path_[key] = kNone;
  std::unique_ptr<TPreprocessor> source = sources_.Open(path, warn_);
  if (!source) return kNone;
  auto state = std::make_unique<TUnitState>();
  state->index = ParseUnit(*source, names_, sources_.DefaultMode(), warn_);
  TUnitIndex& u = state->index;
  state->step_decl.assign(u.steps.size(), TDeclRef{});
  state->chain_state.assign(u.chains.size(), 0);
  state->chain_value.assign(u.chains.size(), TValue{});
  state->type_state.assign(u.types.size(), 0);
  state->type_value.assign(u.types.size(), TTypeRef{});
  state->scope_class_state.assign(u.scopes.size(), 0);
  state->scope_class.assign(u.scopes.size(), TTypeRef{});
  const uint32_t id = static_cast<uint32_t>(units_.size());
  units_.push_back(std::move(state));
  by_path_[key] = id;
  const TName name = units_[id]->index.name;
  if (name != kNoName && by_name_.find(name) == by_name_.end())
    by_name_[name] = id;
  return id;
}

uint32_t TSymbolIndex::LoadUnit(TName name) {
  auto it = by_name_.find(name);
  if (it != by_name_.end()) return it->second;
  by_name_[name] = kNone;  // while it is read, and when it is missing
  const std::string path = sources_.FileOf(names_.Text(name));
  if (path.empty()) return kNone;
  const uint32_t id = LoadFile(path);
  by_name_[name] = id;
  return id;
}

void TSymbolIndex::Resolve(uint32_t u) {
  if (u >= units_.size() || units_[u]->resolved) return;
  units_[u]->resolved = true;
  TResolver(*this).ResolveAll(u);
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
  TUnitIndex& x = units_[u]->index;
  x.table.Build(x.decls);
}

void TSymbolIndex::ResetResolution() {
  for (auto& state : units_) {
    TUnitState& st = *state;
    st.resolved = false;
    std::fill(st.step_decl.begin(), st.step_decl.end(), TDeclRef{});
    std::fill(st.chain_state.begin(), st.chain_state.end(), 0);
    std::fill(st.chain_value.begin(), st.chain_value.end(), TValue{});
    std::fill(st.type_state.begin(), st.type_state.end(), 0);
    std::fill(st.type_value.begin(), st.type_value.end(), TTypeRef{});
    std::fill(st.scope_class_state.begin(), st.scope_class_state.end(), 0);
    st.outside.Clear();
    st.helpers_known = false;
    st.helpers.clear();
  }
}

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
