/*
 * Resolves the identifiers of one unit's form file against the symbol index and returns a link for
 * each one that names a declaration. TFormLinker walks the objects in text order. It looks up each
 * class name as a type from the unit's implementation scope, or from the interface scope when
 * there is no implementation scope, and stores the resulting type in classes_ by object index. It
 * then resolves the object's name as a field of its owner's class and hands each property to
 * LinkProperty. Enclosing objects come earlier in the text, so their entries in classes_ are
 * filled before their children read them. LinkFormFile resolves the unit first, and returns
 * nothing for kNone or for an empty form.
 */
#include "symbols/form_links.h"

#include "symbols/resolver.h"

namespace tarnwick {

namespace {

class TFormLinker {
 public:
  TFormLinker(TSymbolIndex& index, uint32_t u)
      : index_(index), r_(index), u_(u) {
    const TUnitIndex& x = index.unit(u);
    scope_ = x.implementation_scope != kNone ? x.implementation_scope
                                             : x.interface_scope;
  }

  // A class name that does not resolve leaves its entry an unknown TTypeRef, so Member finds
  // nothing for that object's properties. The root (i == 0) has its name skipped, since the form's
  // own name is not a field of any class.
  std::vector<TFormLink> Link(const TFormFile& form) {
    const size_t count = form.objects.size();
    classes_.assign(count, TTypeRef{});
    for (size_t i = 0; i < count; ++i) {
      const TFormObject& o = form.objects[i];
      const TDeclRef type = TypeNamed(o.class_name.text);
      if (type.valid()) {
        Add(o.class_name, type, false);
        classes_[i] = r_.TypeOfDecl(type);
      }
      if (i != 0 && !o.name.text.empty()) {
        const TDeclRef field =
            Member(classes_[OwnerOf(form, static_cast<uint32_t>(i))],
                   o.name.text, TDeclKind::kField);
        if (field.valid()) Add(o.name, field, true);
      }
      for (const TFormProperty& p : o.properties) LinkProperty(form, i, p);
    }
    // Moving links_ out leaves this linker empty, so each linker serves a single Link call;
    // LinkFormFile makes a fresh one every time.
    return std::move(links_);
  }

 private:
  // The object whose class holds the fields of object `i`'s name: the
  // nearest enclosing inline frame, else the form.
  static uint32_t OwnerOf(const TFormFile& form, uint32_t i) {
    // Intermediate objects that are not inline are skipped. In the test's third case Edit1 (parent
    // 1, inline Frame1) gets owner 1, Frame1 (parent 0) gets owner 0, and the root (no parent)
    // falls through to 0.
    for (uint32_t o = form.objects[i].parent; o != UINT32_MAX;
         o = form.objects[o].parent) {
      if (o == 0 || form.objects[o].kind == TFormObject::TKind::kInline)
        return o;
    }
    return 0;
  }

  void Add(const TFormIdent& ident, TDeclRef decl, bool object_name) {
    links_.push_back({ident, index_.Canonical(decl), object_name});
  }

  TName Name(const std::string& text) const {
    return index_.names().Find(text);
  }

  TDeclRef TypeNamed(const std::string& text) {
    const TName name = Name(text);
    // Text never entered in the name table cannot name any declaration, and a unit with no scope
    // has nothing to look in, so both cases return an invalid ref.
    if (name == kNoName || scope_ == kNone) return {};
    const TFound f = r_.Lookup(u_, scope_, name, UINT32_MAX, false);
    // Only a type declaration counts; a variable or routine that shares the class's name is not
    // linked.
    if (!f.decl.valid() || r_.D(f.decl).kind != TDeclKind::kType) return {};
    return f.decl;
  }

  // The member `text` of `type`, of kind `kind`; kVar stands for "a field
  // or a method".
  TDeclRef Member(TTypeRef type, const std::string& text, TDeclKind kind) {
    const TName name = Name(text);
    if (name == kNoName || !type.known()) return {};
    const TFound f = r_.FindMember(type, name, u_, type, false);
    if (!f.decl.valid()) return {};
    const TDeclKind found = r_.D(f.decl).kind;
    // kVar works as a wildcard for values: an event handler resolves to a routine and a component
    // resolves to a field.
    if (kind == TDeclKind::kVar)
      return found == TDeclKind::kField || found == TDeclKind::kRoutine
                 ? f.decl
                 : TDeclRef{};
    return found == kind ? f.decl : TDeclRef{};
  }

  // The enumeration a property's values are taken from: its type, or the
  // elements of its set type.
  TTypeRef EnumOf(TTypeRef t) {
    // For "Font.Style = [fsBold]" the property's type is a set, so the set's element type is
    // resolved, and fsBold is then looked for among that enumeration's members. Any other kind of
    // type gives an unknown ref, which turns the enumeration fallback off.
    const TTypeNode* n = r_.Node(t);
    if (n != nullptr && n->kind == TTypeKind::kSet)
      t = r_.ResolveType(t.unit, n->a);
    n = r_.Node(t);
    return n != nullptr && n->kind == TTypeKind::kEnum ? t : TTypeRef{};
  }

  void LinkProperty(const TFormFile& form, size_t i, const TFormProperty& p) {
    TDeclRef property;
    // Item properties belong to a collection item, so their names are not linked here; their
    // values are still looked up, as DrawIt is. A dotted name is walked part by part through each
    // part's type, and the first part that fails leaves property invalid.
    if (!p.in_item) {
      TTypeRef type = classes_[i];
      for (const TFormIdent& part : p.name) {
        property = Member(type, part.text, TDeclKind::kProperty);
        if (!property.valid()) break;
        Add(part, property, false);
        type = r_.TypeOfDecl(property);
      }
    }
    const TTypeRef values_enum =
        property.valid() ? EnumOf(r_.TypeOfDecl(property)) : TTypeRef{};
    const TTypeRef form_class = classes_[0];
    const TTypeRef owner_class =
        classes_[OwnerOf(form, static_cast<uint32_t>(i))];
    // Values are looked up in order: first the form's class, then the owner frame's class when it
    // differs, then the property's enumeration. Only the first value that matches is linked.
    for (const TFormProperty::TValue& v : p.values) {
      // "DataModule1.Source" names another form's component: not ours.
      if (v.dotted) continue;
      TDeclRef d = Member(form_class, v.ident.text, TDeclKind::kVar);
      if (!d.valid() && !(owner_class == form_class))
        d = Member(owner_class, v.ident.text, TDeclKind::kVar);
      if (!d.valid() && values_enum.known()) {
        const TName name = Name(v.ident.text);
        if (name != kNoName) d = r_.FindEnumMember(values_enum, name).decl;
      }
      if (d.valid()) Add(v.ident, d, false);
    }
  }

  TSymbolIndex& index_;
  TResolver r_;
  uint32_t u_;
  uint32_t scope_ = kNone;
  std::vector<TTypeRef> classes_;
  std::vector<TFormLink> links_;
};

}  // namespace

std::vector<TFormLink> LinkFormFile(TSymbolIndex& index, uint32_t u,
                                    const TFormFile& form) {
  // Unit u is resolved in the index before the linker reads its scopes and looks up names in it.
  if (u == kNone || form.objects.empty()) return {};
  index.Resolve(u);
  return TFormLinker(index, u).Link(form);
}

}  // namespace tarnwick
