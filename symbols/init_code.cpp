#include "symbols/init_code.h"

#include <map>

#include "symbols/const_condition.h"
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// Managed types, found by following a type's parts. Each unit's members
// are listed by scope once, and each struct answered once.
class TManagedTypes {
 public:
  explicit TManagedTypes(TSymbolIndex& index) : r_(index) {
    TNameTable& names = index.names();
    for (const char* op : {"INITIALIZE", "FINALIZE", "ADDREF", "COPY"})
      management_.push_back(names.Intern(op));
  }

  // True when `t` is managed, or may be: unknown counts as managed.
  bool MayBeManaged(TTypeRef t, int depth = 0) {
    if (!t.known() || depth > 32) return true;
    if (t.unit == kBuiltin) {
      return t.node == kWAnsistring || t.node == Name("UNICODESTRING") ||
             t.node == Name("WIDESTRING") || t.node == Name("VARIANT") ||
             t.node == Name("OLEVARIANT");
    }
    const TTypeNode* n = r_.Node(t);
    if (n == nullptr) return true;
    switch (n->kind) {
      case TTypeKind::kString:
        // What stays a node is string[n]: a short string.
        return n->a != kWString && n->a != kWShortstring;
      case TTypeKind::kArray:
        if (n->c == 1) return true;  // dynamic
        return n->a != kNone &&
               MayBeManaged(r_.ResolveType(t.unit, n->a), depth + 1);
      case TTypeKind::kStruct:
        return StructMayBeManaged(t, *n, depth);
      case TTypeKind::kPointer:
      case TTypeKind::kSet:
      case TTypeKind::kFile:
      case TTypeKind::kClassOf:
      case TTypeKind::kEnum:
      case TTypeKind::kProc:
      case TTypeKind::kRange:
        return false;
      default:
        return true;
    }
  }

 private:
  TName Name(const char* text) { return r_.index().names().Intern(text); }

  bool StructMayBeManaged(TTypeRef t, const TTypeNode& n, int depth) {
    switch (n.sub) {
      case TStructKind::kInterface:
        return true;  // COM interfaces are counted references
      case TStructKind::kRecord:
      case TStructKind::kObject:
        break;
      default:
        return false;  // classes and helpers are not
    }
    const uint64_t key = (static_cast<uint64_t>(t.unit) << 32) | t.node;
    auto known = structs_.find(key);
    if (known != structs_.end()) return known->second;
    structs_[key] = false;  // a record cannot hold itself
    bool managed = false;
    for (uint32_t d : Members(t.unit, n.a)) {
      const TDecl decl = r_.U(t.unit).decls[d];
      if (decl.kind == TDeclKind::kField &&
          (decl.flags & kDeclClassMember) == 0) {
        managed = MayBeManaged(r_.TypeOfDecl({t.unit, d}), depth + 1);
      } else if (decl.kind == TDeclKind::kRoutine &&
                 (decl.flags & kDeclOperator) != 0) {
        for (TName op : management_) managed = managed || decl.name == op;
      }
      if (managed) break;
    }
    if (!managed && n.sub == TStructKind::kObject) {
      bool incomplete = false;
      const TTypeRef parent = r_.Parent(t, &incomplete);
      managed =
          incomplete || (parent.known() && MayBeManaged(parent, depth + 1));
    }
    structs_[key] = managed;
    return managed;
  }

  const std::vector<uint32_t>& Members(uint32_t unit, uint32_t scope) {
    auto it = by_scope_.find(unit);
    if (it == by_scope_.end()) {
      const TUnitIndex& x = r_.U(unit);
      std::vector<std::vector<uint32_t>> lists(x.scopes.size());
      for (uint32_t d = 0; d < x.decls.size(); ++d) {
        if (x.decls[d].scope < lists.size())
          lists[x.decls[d].scope].push_back(d);
      }
      it = by_scope_.emplace(unit, std::move(lists)).first;
    }
    static const std::vector<uint32_t> kNoMembers;
    return scope < it->second.size() ? it->second[scope] : kNoMembers;
  }

  TResolver r_;
  std::vector<TName> management_;
  std::map<uint64_t, bool> structs_;
  std::map<uint32_t, std::vector<std::vector<uint32_t>>> by_scope_;
};

}  // namespace

bool HasInitCode(TSymbolIndex& index, uint32_t unit) {
  if (unit >= index.unit_count() || !index.ReadWhole(unit)) return true;
  const TUnitIndex& x = index.unit(unit);
  if (x.has_init_code) return true;
  // Statements the compiler drops: "if C then" with C a false constant.
  for (const TUnitIndex::TSpan& span : x.init_conditions) {
    std::string text;
    if (span.file >= x.files.size() ||
        !index.sources().ReadText(x.files[span.file], &text) ||
        span.end > text.size() || span.begin > span.end)
      return true;
    const std::string condition =
        text.substr(span.begin, span.end - span.begin);
    if (EvaluateConstCondition(index, unit, condition) != TCondition::kFalse)
      return true;
  }
  TManagedTypes managed(index);
  for (uint32_t d = 0; d < x.decls.size(); ++d) {
    const TDecl& decl = x.decls[d];
    if (decl.scope != x.interface_scope && decl.scope != x.implementation_scope)
      continue;
    bool variable =
        decl.kind == TDeclKind::kVar || decl.kind == TDeclKind::kThreadVar;
    // A typed constant is a variable with a first value.
    if (decl.kind == TDeclKind::kConst && decl.type != kNone &&
        x.types[decl.type].kind != TTypeKind::kTypeOfChain)
      variable = true;
    if (!variable || (decl.flags & kDeclUsesEntry) != 0) continue;
    if (managed.MayBeManaged(TResolver(index).TypeOfDecl({unit, d})))
      return true;
  }
  return false;
}

}  // namespace tarnwick
