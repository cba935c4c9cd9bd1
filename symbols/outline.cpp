#include "symbols/outline.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr uint32_t kTop = kNone - 1;  // a parent: the top of the outline

bool IsUpperOf(std::string_view spelled, std::string_view upper) {
  if (spelled.size() != upper.size()) return false;
  for (size_t i = 0; i < spelled.size(); ++i) {
    char c = spelled[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

class TOutliner {
 public:
  TOutliner(const TUnitIndex& x, const TNameTable& names, uint32_t file,
            const TFileText& text)
      : x_(x), names_(names), file_(file), text_(text) {}

  std::vector<TOutlineItem> Make();

 private:
  // The name at `place` as the text spells it.
  std::string Spell(const TPlace& place, TName name);
  bool Wanted(const TDecl& d) const;
  // Where `d` goes: kTop, the declaration it is an item of, or kNone when
  // it is not in the outline.
  uint32_t ParentOf(uint32_t d) const;
  TOutlineKind KindOf(const TDecl& d) const;
  std::string NameOf(const TDecl& d);
  TOutlineItem Build(uint32_t d);

  const TUnitIndex& x_;
  const TNameTable& names_;
  uint32_t file_;
  const TFileText& text_;
  std::vector<uint32_t> parent_;                 // by declaration
  std::vector<std::vector<uint32_t>> children_;  // by declaration
  std::vector<uint32_t> enum_of_;                // an enumeration value's type
};

std::string TOutliner::Spell(const TPlace& place, TName name) {
  const std::string_view upper = names_.Text(name);
  if (text_) {
    const std::string_view text = text_(place.file);
    if (place.offset + upper.size() <= text.size()) {
      const std::string_view spelled = text.substr(place.offset, upper.size());
      if (IsUpperOf(spelled, upper)) return std::string(spelled);
    }
  }
  return std::string(upper);
}

bool TOutliner::Wanted(const TDecl& d) const {
  if ((d.flags & (kDeclUsesEntry | kDeclImplicit | kDeclForward)) != 0 ||
      d.name == kNoName)
    return false;
  switch (d.kind) {
    case TDeclKind::kConst:
    case TDeclKind::kType:
    case TDeclKind::kEnumMember:
    case TDeclKind::kVar:
    case TDeclKind::kThreadVar:
    case TDeclKind::kResourceString:
    case TDeclKind::kRoutine:
    case TDeclKind::kField:
    case TDeclKind::kProperty:
      return true;
    default:
      return false;
  }
}

uint32_t TOutliner::ParentOf(uint32_t i) const {
  const TDecl& d = x_.decls[i];
  if (d.kind == TDeclKind::kEnumMember) {
    const uint32_t type = enum_of_[i];
    return type == kNone ? kNone : (parent_[type] == kNone ? kNone : type);
  }
  if (d.scope >= x_.scopes.size()) return kNone;
  const TScope& scope = x_.scopes[d.scope];
  switch (scope.kind) {
    case TScopeKind::kInterface:
    case TScopeKind::kImplementation:
      return kTop;
    case TScopeKind::kStruct:
      break;
    case TScopeKind::kRoutine:
      // Of a routine's own declarations, only its nested routines.
      if (d.kind != TDeclKind::kRoutine) return kNone;
      break;
    default:
      return kNone;
  }
  const uint32_t owner = scope.owner;
  if (owner >= x_.decls.size() || parent_[owner] == kNone) return kNone;
  return owner;
}

TOutlineKind TOutliner::KindOf(const TDecl& d) const {
  const bool in_struct = d.scope < x_.scopes.size() &&
                         x_.scopes[d.scope].kind == TScopeKind::kStruct;
  switch (d.kind) {
    case TDeclKind::kType: {
      if (d.type >= x_.types.size()) return TOutlineKind::kType;
      const TTypeNode& node = x_.types[d.type];
      if (node.kind == TTypeKind::kEnum) return TOutlineKind::kEnum;
      if (node.kind != TTypeKind::kStruct) return TOutlineKind::kType;
      switch (node.sub) {
        case TStructKind::kRecord:
          return TOutlineKind::kRecord;
        case TStructKind::kInterface:
          return TOutlineKind::kInterface;
        default:
          return TOutlineKind::kClass;
      }
    }
    case TDeclKind::kEnumMember:
      return TOutlineKind::kEnumMember;
    case TDeclKind::kConst:
    case TDeclKind::kResourceString:
      return TOutlineKind::kConst;
    case TDeclKind::kVar:
    case TDeclKind::kThreadVar:
      return in_struct ? TOutlineKind::kField : TOutlineKind::kVariable;
    case TDeclKind::kField:
      return TOutlineKind::kField;
    case TDeclKind::kProperty:
      return TOutlineKind::kProperty;
    case TDeclKind::kRoutine:
      if ((d.flags & kDeclConstructor) != 0) return TOutlineKind::kConstructor;
      return in_struct || d.qualifier != kNone ? TOutlineKind::kMethod
                                               : TOutlineKind::kRoutine;
    default:
      return TOutlineKind::kType;
  }
}

std::string TOutliner::NameOf(const TDecl& d) {
  std::string name;
  if (d.qualifier < x_.chains.size()) {
    const TChain& chain = x_.chains[d.qualifier];
    for (uint32_t s = chain.first;
         s < chain.first + chain.count && s < x_.steps.size(); ++s) {
      const TStep& step = x_.steps[s];
      if (step.kind != TStepKind::kName) continue;
      name += Spell(step.place, step.name);
      name += '.';
    }
  }
  return name + Spell(d.place, d.name);
}

TOutlineItem TOutliner::Build(uint32_t i) {
  const TDecl& d = x_.decls[i];
  TOutlineItem item;
  item.name = NameOf(d);
  item.kind = KindOf(d);
  item.decl = i;
  item.place = d.place;
  item.length = static_cast<uint32_t>(names_.Length(d.name));
  item.end = d.place.offset + item.length;
  for (uint32_t c : children_[i]) {
    item.children.push_back(Build(c));
    const TOutlineItem& child = item.children.back();
    if (child.place.file == item.place.file)
      item.end = std::max(item.end, child.end);
  }
  return item;
}

std::vector<TOutlineItem> TOutliner::Make() {
  const size_t n = x_.decls.size();
  parent_.assign(n, kNone);
  children_.assign(n, {});
  enum_of_.assign(n, kNone);
  for (uint32_t i = 0; i < n; ++i) {
    const TDecl& d = x_.decls[i];
    if (d.kind != TDeclKind::kType || d.type >= x_.types.size()) continue;
    const TTypeNode& node = x_.types[d.type];
    if (node.kind != TTypeKind::kEnum || node.a == kNone) continue;
    for (uint32_t m = node.a; m < node.a + node.b && m < n; ++m)
      enum_of_[m] = i;
  }
  std::vector<uint32_t> top;
  for (uint32_t i = 0; i < n; ++i) {
    if (!Wanted(x_.decls[i])) continue;
    // Declarations come after the ones they belong to.
    const uint32_t parent = ParentOf(i);
    if (parent == kNone) continue;
    parent_[i] = parent;
    const bool here = file_ == kNone || x_.decls[i].place.file == file_;
    if (!here) continue;
    const bool parent_here =
        parent != kTop &&
        (file_ == kNone || x_.decls[parent].place.file == file_);
    if (parent_here) {
      children_[parent].push_back(i);
    } else {
      top.push_back(i);
    }
  }
  std::vector<TOutlineItem> items;
  for (uint32_t i : top) items.push_back(Build(i));
  if (x_.unit_decl >= n) return items;
  const TDecl& unit = x_.decls[x_.unit_decl];
  if (file_ != kNone && unit.place.file != file_) return items;
  TOutlineItem root;
  root.name = x_.name == kNoName ? std::string() : Spell(unit.place, x_.name);
  root.kind = TOutlineKind::kUnit;
  root.decl = x_.unit_decl;
  root.place = unit.place;
  root.length = static_cast<uint32_t>(names_.Length(x_.name));
  root.end = root.place.offset + root.length;
  for (const TOutlineItem& item : items) {
    if (item.place.file == root.place.file)
      root.end = std::max(root.end, item.end);
  }
  root.children = std::move(items);
  std::vector<TOutlineItem> outline;
  outline.push_back(std::move(root));
  return outline;
}

}  // namespace

std::vector<TOutlineItem> Outline(const TUnitIndex& unit,
                                  const TNameTable& names, uint32_t file,
                                  const TFileText& text) {
  return TOutliner(unit, names, file, text).Make();
}

}  // namespace tarnwick
