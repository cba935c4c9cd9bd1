// The resolver behind TSymbolIndex: what a name means in a scope, what a
// chain of steps computes, what a type is once its names are followed,
// and which members a type has. Internal to the symbols part; its methods
// are spread over scope_lookup.cpp, member_access.cpp, chain_resolver.cpp
// and method_links.cpp.
//
// A TResolver is a view of one index and holds no state of its own: every
// answer is cached in the units' states, so each chain and each type node
// is worked out once. A cycle (a type defined through itself) is cut: the
// inner question gets "unknown".
#ifndef TARNWICK_SYMBOLS_RESOLVER_H_
#define TARNWICK_SYMBOLS_RESOLVER_H_

#include <vector>

#include "symbols/name_map.h"
#include "symbols/symbol_index.h"

namespace tarnwick {

// What a chain, or a part of one, stands for.
struct TValue {
  enum TKind : uint8_t {
    kUnknown,
    kUnit,       // a unit: `unit` is its number
    kNamespace,  // "System" of "System.SysUtils": `name` is the prefix
    kType,       // a type: `type`
    kValue,      // a value of type `type` (unknown type: not known())
    kRoutine,    // a routine not yet called; `type` is its result
  };
  TKind kind = kUnknown;
  bool indexed = false;  // a property with index parameters, before [...]
  uint32_t unit = kNone;
  TName name = kNoName;
  TDeclRef decl;  // the declaration the last name stood for
  TTypeRef type;
};

// A helper in scope and the type it extends.
struct THelper {
  TDeclRef helper;  // the helper's type declaration
  TTypeRef helped;
  uint32_t seq = 0;  // a helper of the unit itself counts from here on
  bool own = false;
};

// What a search in a scope found.
struct TFound {
  TDeclRef decl;       // the first of its name in the scope where it was found
  bool self = false;   // "Self" in a method
  TTypeRef self_type;  // the method's class, for Self
  bool uncertain = false;  // a scope that may hold the name could not be read
  bool found() const { return decl.valid() || self; }
};

// What member searches found: (type, name, searching unit, context class)
// to the answer. Flat, open addressing; one per index.
class TMemberCache {
 public:
  struct TKey {
    TTypeRef type;
    TName name = kNoName;
    uint32_t use_unit = kNone;
    TTypeRef context;
    bool operator==(const TKey&) const = default;
  };
  const TFound* Find(const TKey& key) const;
  void Put(const TKey& key, const TFound& found);
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct TSlot {
    bool used = false;
    TKey key;
    TFound found;
  };
  static size_t Hash(const TKey& key);
  std::vector<TSlot> slots_;
  size_t count_ = 0;
};

struct TSymbolIndex::TUnitState {
  TUnitIndex index;
  bool interface_only = false;
  // The warnings of a whole reading taken where the interface was asked
  // for: given when the whole is.
  std::vector<TKeptWarning> held_warnings;
  bool rest_unread = false;  // reading the rest failed: the first reading
  bool linked = false;
  bool resolved = false;
  // The answers per record below are sized to the records when first
  // needed, and again whenever the records changed since, keeping those
  // given: most units read are only searched for names, and never need
  // them.
  void NeedChainAnswers() {
    if (chain_state.size() == index.chains.size()) return;
    step_decl.resize(index.steps.size(), TDeclRef{});
    chain_state.resize(index.chains.size(), 0);
    chain_value.resize(index.chains.size(), TValue{});
  }
  void NeedTypeAnswers() {
    if (type_state.size() == index.types.size()) return;
    type_state.resize(index.types.size(), 0);
    type_value.resize(index.types.size(), TTypeRef{});
  }
  void NeedScopeAnswers() {
    if (scope_class_state.size() == index.scopes.size()) return;
    scope_class_state.resize(index.scopes.size(), 0);
    scope_class.resize(index.scopes.size(), TTypeRef{});
  }
  std::vector<TDeclRef> step_decl;
  std::vector<uint8_t> chain_state;  // 0 new, 1 working, 2 done
  std::vector<TValue> chain_value;
  std::vector<uint8_t> type_state;
  std::vector<TTypeRef> type_value;
  // The units whose interfaces are searched after this unit's own scopes,
  // in search order, by name; made on first use. Each unit is read when a
  // search first reaches it: a question answered by the first units never
  // reads the rest. search_units holds kUnread until then, kNone for a
  // unit that cannot be read, kSelf for the unit itself.
  bool search_known = false;
  std::vector<TName> search_names;
  std::vector<uint32_t> search_units;
  uint32_t implementation_units = 0;  // how many come from that clause
  // Every one of them read, in search order, the unit itself left out.
  bool search_all_known = false;
  std::vector<uint32_t> search_all;
  bool helpers_known = false;
  std::vector<THelper> helpers;            // in the order they come into scope
  std::vector<uint8_t> scope_class_state;  // per scope, for methods
  std::vector<TTypeRef> scope_class;
  // What each name found past the unit's own scopes means: seen from the
  // implementation, and from the interface, which does not see the units
  // of the implementation's uses clause.
  TNameMap<TFound> outside;
  TNameMap<TFound> outside_interface;
  // The unit's own helper types, and its default properties (scope, decl).
  bool lists_known = false;
  std::vector<uint32_t> own_helpers;
  std::vector<std::pair<uint32_t, uint32_t>> default_properties;
};

// True for the names of the types the compiler declares itself (LONGINT,
// CHAR, POINTER...), upper case.
bool IsBuiltinTypeName(std::string_view name);

class TResolver {
 public:
  explicit TResolver(TSymbolIndex& index) : x_(index) {}

  // Chains (chain_resolver.cpp).
  TValue ChainValue(uint32_t u, uint32_t chain);
  void ResolveAll(uint32_t u);
  // Decides step `k` of chain `c` of unit `u` (its StepDecl), as
  // ChainValue would, working out no more of the chain than that needs.
  void DecideStep(uint32_t u, uint32_t c, uint32_t k);
  // The chain of unit `u` that holds step `step`; kNone for none.
  uint32_t ChainOfStep(uint32_t u, uint32_t step) const;

  // How many questions were cut so far (a cycle, or nesting too deep):
  // an answer that met a cut may depend on the order questions came in.
  int cuts() const { return cuts_; }
  // Counts a cut; true, to close the condition that gives up.
  bool Cut() {
    ++cuts_;
    return true;
  }

  // Scopes (scope_lookup.cpp).
  TFound Lookup(uint32_t u, uint32_t scope, TName name, uint32_t seq,
                bool forward_type);
  uint32_t FindInScope(uint32_t u, uint32_t scope, TName name, uint32_t seq,
                       bool check_seq) const;
  TFound FindInUnit(uint32_t unit, TName name, bool own);
  // Past the unit's own scopes: the units it uses, in search order; with
  // `interface_only`, those of its interface's uses clause alone.
  TFound FindOutside(uint32_t u, TName name, bool interface_only = false);
  // Every one of them, each read now if it was not yet.
  const std::vector<uint32_t>& SearchUnits(uint32_t u);
  // How many units unit `u` searches, and the `i`th of them, read now if
  // it was not yet: its number, kNone when it cannot be read, kSelf for
  // `u` itself.
  size_t SearchCount(uint32_t u);
  uint32_t SearchUnit(uint32_t u, size_t i);
  static constexpr uint32_t kSelf = kNone - 2;
  // The class a routine scope is a method of; unknown otherwise.
  TTypeRef MethodClass(uint32_t u, uint32_t scope);
  // The struct type whose members are visible at `scope`, for visibility.
  TTypeRef ContextClass(uint32_t u, uint32_t scope);

  // Types and members (member_access.cpp).
  TTypeRef ResolveType(uint32_t u, uint32_t node);
  TValue ValueOf(TDeclRef d);
  TTypeRef TypeOfDecl(TDeclRef d);
  const TTypeNode* Node(TTypeRef t) const;
  TTypeRef Parent(TTypeRef t, bool* incomplete);
  TFound FindMember(TTypeRef t, TName name, uint32_t use_unit, TTypeRef context,
                    bool static_access);
  TFound FindEnumMember(TTypeRef t, TName name);
  // FindMember without its cache.
  TFound SearchMember(TTypeRef t, TName name, uint32_t use_unit,
                      TTypeRef context, bool static_access);
  TTypeRef StructOfScope(uint32_t u, uint32_t scope) const;
  bool DerivesFrom(TTypeRef t, TTypeRef ancestor);
  TDeclRef ActiveHelper(uint32_t u, TTypeRef t, uint32_t seq);
  TDeclRef DefaultProperty(TTypeRef t);
  TTypeRef SystemType(TName name);

  // Specialized generics (generic_args.cpp).
  // The kGeneric scope of a generic struct's type parameters, or kNone.
  uint32_t GenericScope(TTypeRef t) const;
  // The specialization of `generic` by `args`; kNone when they are not
  // all known or not one for each type parameter.
  uint32_t Specialize(TTypeRef generic, const std::vector<TTypeRef>& args);
  // Type node `node` of unit context.unit, its type parameters read as
  // the arguments of context.specialization (ResolveType without one).
  TTypeRef ResolveIn(TTypeRef context, uint32_t node);
  // The type of `member` found on `receiver`, when a specialization of
  // the struct declaring it says what it is; false: TypeOfDecl's answer.
  bool MemberType(TTypeRef receiver, TDeclRef member, TTypeRef* type);

  // Method bodies and their declarations (method_links.cpp).
  void Link(uint32_t u);

  // The routine of `head`'s overloads that the call `call` (made in unit
  // `u`; nullptr: named without a call) picks, or `head` when the
  // arguments cannot tell; `*decided` says which.
  TDeclRef ChooseOverload(TDeclRef head, uint32_t u, const TStep* call,
                          bool* decided = nullptr);
  // True when every argument of `call` (made in unit `u`) is known to be
  // of the very type of `routine`'s parameter in its place, none left
  // out: no other overload can be a better choice.
  bool ExactCall(TDeclRef routine, uint32_t u, const TStep* call);

  TSymbolIndex::TUnitState& S(uint32_t u) { return *x_.units_[u]; }
  const TUnitIndex& U(uint32_t u) const { return x_.units_[u]->index; }
  TUnitIndex& MutableU(uint32_t u) { return x_.units_[u]->index; }
  const TDecl& D(TDeclRef d) const { return U(d.unit).decls[d.decl]; }
  TSymbolIndex& index() { return x_; }

 private:
  // ChainValue; with `stop` (not kNone), DecideStep's walk up to that step.
  TValue WalkChain(uint32_t u, uint32_t c, uint32_t stop);
  bool Visible(TDeclRef member, uint32_t use_unit, TTypeRef context);
  // `into_helped`: past a helper's own members (and its ancestors'), on to
  // the type it extends; not when the helper is searched for that type.
  TFound SearchStruct(TTypeRef t, TName name, uint32_t use_unit,
                      TTypeRef context, bool into_helped, bool* incomplete);
  void BuildHelpers(uint32_t u);
  void BuildLists(uint32_t u);
  TFound Member(const TValue& v, TName name, uint32_t u, uint32_t scope);
  TTypeRef SpecializeChain(uint32_t u, uint32_t chain, uint32_t specialization);

  TSymbolIndex& x_;
  int depth_ = 0;  // nested questions, bounded against runaway definitions
  int cuts_ = 0;
};

// Counts one level of nesting for as long as it lives.
class TNesting {
 public:
  TNesting(int& depth, int& cuts) : depth_(++depth), cuts_(cuts) {}
  ~TNesting() { --depth_; }
  bool TooDeep() const {
    if (depth_ <= 256) return false;
    ++cuts_;
    return true;
  }

 private:
  int& depth_;
  int& cuts_;
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_RESOLVER_H_
