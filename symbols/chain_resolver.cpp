// Chains of steps: the first name looked up where it stands, each later
// one a member of what came before, through calls, indexes and pointers.
#include "symbols/resolver.h"

namespace tarnwick {

namespace {

// This caps the candidates ChooseOverload collects: once 32 overloads fit by argument count, later
// ones in the chain are not looked at.
constexpr uint32_t kMaxCandidates = 32;

}  // namespace

void TResolver::ResolveAll(uint32_t u) {
  // The unit is linked first, then every chain is walked once. WalkChain caches each answer, so a
  // chain that another chain already reached costs nothing here.
  Link(u);
  const size_t chains = U(u).chains.size();
  for (uint32_t c = 0; c < chains; ++c) ChainValue(u, c);
}

uint32_t TResolver::ChainOfStep(uint32_t u, uint32_t step) const {
  const std::vector<TChain>& chains = U(u).chains;
  // This is a linear search for the chain whose steps [first, first+count) hold `step`; the
  // subtraction form never overflows. For example, first 5 and count 3 hold steps 5 to 7, while
  // step 8 gives 3, which is not below 3, so it returns kNone.
  for (uint32_t c = 0; c < chains.size(); ++c) {
    if (chains[c].first <= step && step - chains[c].first < chains[c].count)
      return c;
  }
  return kNone;
}

TDeclRef TResolver::ChooseOverload(TDeclRef head, uint32_t u, const TStep* call,
                                   bool* decided) {
  // A caller that doesn't need the decision may pass null; the flag is then written to a local.
  bool unused = false;
  if (decided == nullptr) decided = &unused;
  *decided = true;
  // An invalid head, a non-routine, or a routine with no further overload in its chain is returned
  // as decided.
  if (!head.valid()) return head;
  const TUnitIndex& x = U(head.unit);
  if (x.decls[head.decl].kind != TDeclKind::kRoutine ||
      x.decls[head.decl].next == kNone)
    return head;
  // By the number of arguments first.
  const uint32_t argc = call != nullptr ? call->count : 0;
  uint32_t candidates[kMaxCandidates];
  uint32_t n = 0;
  // This walks the overload chain through `next`, keeping each routine with required <= argc <=
  // params. For example, with argc 2 the overloads (1,2) and (2,3) fit, while (0,1) does not.
  for (uint32_t d = head.decl; d != kNone && n < kMaxCandidates;
       d = x.decls[d].next) {
    const TDecl& r = x.decls[d];
    if (r.kind == TDeclKind::kRoutine && r.required <= argc && argc <= r.params)
      candidates[n++] = d;
  }
  // A single fit is decided; with more than one, the result stays undecided unless the type score
  // below singles one out.
  if (n == 1) return {head.unit, candidates[0]};
  *decided = false;
  // No fit, or no call to read arguments from, leaves the head as the answer, undecided.
  if (n == 0 || call == nullptr) return head;
  // Then by the arguments whose types are known: each must be the
  // parameter's type or derive from it; the most exact wins, alone.
  int best_score = -1;
  uint32_t best = kNone;
  bool tie = false;
  // At most the first 16 arguments are compared.
  const size_t known_args = std::min<size_t>(argc, 16);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t d = candidates[i];
    const TDecl& r = U(head.unit).decls[d];
    int score = 0;
    bool fits = true;
    uint32_t k = 0;
    // The parameters are the declarations right after the routine whose scope is the routine's
    // inner scope. Type parameters are skipped, and any other kind ends the list.
    for (uint32_t p = d + 1; p < U(head.unit).decls.size() && k < known_args;
         ++p) {
      const TDecl& param = U(head.unit).decls[p];
      if (param.scope != r.inner) break;
      if (param.kind == TDeclKind::kTypeParam) continue;
      if (param.kind != TDeclKind::kParam) break;
      const uint32_t arg = U(u).args[call->args + k];
      ++k;
      // An argument that has no chain, is not a value or routine, or whose type or the parameter's
      // type is unknown neither scores nor rules the overload out.
      if (arg == kNone) continue;
      const TValue av = ChainValue(u, arg);
      if (av.kind != TValue::kValue && av.kind != TValue::kRoutine) continue;
      const TTypeRef at = av.type;
      const TTypeRef pt = TypeOfDecl({head.unit, p});
      if (!at.known() || !pt.known()) continue;
      // An exact type scores 2, a struct deriving from the parameter's struct scores 1, and any
      // other known mismatch rules the overload out. For example, arguments (TButton, Integer)
      // score 3 against (TControl, Integer) and 4 against (TButton, Integer), so the latter wins.
      if (at == pt) {
        score += 2;
      } else if (Node(at) != nullptr && Node(pt) != nullptr &&
                 Node(at)->kind == TTypeKind::kStruct &&
                 Node(pt)->kind == TTypeKind::kStruct && DerivesFrom(at, pt)) {
        score += 1;
      } else {
        fits = false;
      }
    }
    if (!fits) continue;
    // A higher score clears any tie, and an equal one marks a tie, so only a unique top score
    // decides.
    if (score > best_score) {
      best_score = score;
      best = d;
      tie = false;
    } else if (score == best_score) {
      tie = true;
    }
  }
  // When no overload survived, or the best score is shared, the head is returned undecided.
  if (best == kNone || tie) return head;
  *decided = true;
  return {head.unit, best};
}

bool TResolver::ExactCall(TDeclRef routine, uint32_t u, const TStep* call) {
  if (call == nullptr || !routine.valid()) return false;
  const TDecl r = D(routine);
  // This is true only when the call passes exactly as many arguments as the routine has
  // parameters, and each argument is a value of that parameter's exact known type.
  if (r.kind != TDeclKind::kRoutine || call->count != r.params) return false;
  uint32_t k = 0;
  for (uint32_t p = routine.decl + 1; p < U(routine.unit).decls.size(); ++p) {
    const TDecl param = U(routine.unit).decls[p];
    if (param.scope != r.inner) break;
    if (param.kind == TDeclKind::kTypeParam) continue;
    if (param.kind != TDeclKind::kParam) break;
    // A parameter list longer than the call fails the match.
    if (k >= call->count) return false;
    const uint32_t arg = U(u).args[call->args + k];
    ++k;
    if (arg == kNone) return false;
    const TValue av = ChainValue(u, arg);
    if (av.kind != TValue::kValue || !av.type.known() ||
        !(av.type == TypeOfDecl({routine.unit, p})))
      return false;
  }
  // Fewer parameter declarations than arguments also fails.
  return k == call->count;
}

TFound TResolver::Member(const TValue& v, TName name, uint32_t u,
                         uint32_t scope) {
  // This looks `name` up inside what `v` stands for. For a unit, it searches that unit's
  // declarations, telling FindInUnit whether that unit is `u`. For a type or a value, it searches
  // that type's members against the context class of `scope`, with the last flag set for a type
  // and clear for a value. Any other kind finds nothing.
  TFound f;
  const TTypeRef context = ContextClass(u, scope);
  switch (v.kind) {
    case TValue::kUnit:
      f = FindInUnit(v.unit, name, v.unit == u);
      break;
    case TValue::kType:
      f = FindMember(v.type, name, u, context, true);
      break;
    case TValue::kValue:
      f = FindMember(v.type, name, u, context, false);
      break;
    default:
      break;
  }
  return f;
}

// A unit or namespace name declared in unit `u` (by its heading or uses
// clauses), or one of the units it uses without naming them.
static TDeclRef FindUnitName(TResolver& r, uint32_t u, TName full) {
  const TUnitIndex& x = r.U(u);
  // The implementation scope is asked before the interface scope, so a match there wins.
  for (uint32_t scope : {x.implementation_scope, x.interface_scope}) {
    if (scope == kNone) continue;
    const uint32_t d = x.Find(scope, full);
    if (d != kNone && (x.decls[d].kind == TDeclKind::kUnit ||
                       x.decls[d].kind == TDeclKind::kNamespace))
      return {u, d};
  }
  // Only those two are asked for here: any other name would read every
  // unit `u` uses, now that they are read as searches reach them.
  if (full != kWSystem && full != kWObjpas) return {};
  // For those two names only, the units searched from `u` are scanned for one with that name and
  // its own unit declaration.
  for (uint32_t v : r.SearchUnits(u)) {
    if (v != kNone && r.U(v).name == full && r.U(v).unit_decl != kNone)
      return {v, r.U(v).unit_decl};
  }
  return {};
}

TValue TResolver::ChainValue(uint32_t u, uint32_t c) {
  // This is the value of the whole chain: a walk with no stop step.
  return WalkChain(u, c, kNone);
}

void TResolver::DecideStep(uint32_t u, uint32_t c, uint32_t k) {
  // This walks chain `c` only until step `k`'s declaration is decided and recorded; the chain is
  // left unanswered, so a later ChainValue walks it in full.
  WalkChain(u, c, k);
}

TValue TResolver::WalkChain(uint32_t u, uint32_t c, uint32_t stop) {
  // When the nesting guard reports too deep, the answer is an empty value and nothing is cached.
  const TNesting nesting(depth_, cuts_);
  if (nesting.TooDeep()) return {};
  {
    TSymbolIndex::TUnitState& st = S(u);
    st.NeedChainAnswers();
    // State 2 is a cached answer. State 1 means this chain is already being walked, a cycle: if
    // Cut() agrees, the inner question answers with an empty value.
    if (st.chain_state[c] == 2) return st.chain_value[c];
    if (st.chain_state[c] == 1 && Cut()) return {};  // needs itself: unknown
    // The chain is marked in progress before the walk, so a cycle back to it is caught above.
    st.chain_state[c] = 1;
  }
  const TChain ch = U(u).chains[c];
  auto step = [&](uint32_t k) -> const TStep& {
    return U(u).steps[ch.first + k];
  };
  // Declarations are stored per unit, indexed by the step's position in the unit's whole step
  // list.
  auto set_decl = [&](uint32_t k, TDeclRef d) {
    S(u).step_decl[ch.first + k] = d;
  };
  // The call step right after step `k`, if there is one, gives ChooseOverload its arguments.
  auto call_after = [&](uint32_t k) -> const TStep* {
    return k + 1 < ch.count && step(k + 1).kind == TStepKind::kCall
               ? &step(k + 1)
               : nullptr;
  };
  // Asked for step `stop` alone: once its declaration is decided, what it
  // is worth (its type, the steps after it) is left for a later question,
  // and the chain for then. A unit's own declaration comes with its value.
  auto stop_at = [&](uint32_t k, TDeclRef d) {
    if (k != stop) return false;
    const TDeclKind kind = D(x_.Canonical(d)).kind;
    if (kind == TDeclKind::kUnit || kind == TDeclKind::kNamespace) return false;
    set_decl(k, d);
    // The state is reset to 0 so the chain is not left marked in progress.
    S(u).chain_state[c] = 0;
    return true;
  };
  TNameTable& names = x_.names();
  TValue v;
  uint32_t i = 0;
  switch (ch.start) {
    case TChainStart::kUnitName: {
      if (ch.count == 0) break;
      // A unit-name chain is a single unit name, loaded here. All steps are consumed, and a unit
      // that cannot be loaded leaves an empty value.
      const uint32_t target = x_.LoadUnit(step(0).name);
      if (target != kNone && U(target).unit_decl != kNone) {
        v.kind = TValue::kUnit;
        v.unit = target;
        v.decl = {target, U(target).unit_decl};
        set_decl(0, v.decl);
      }
      i = ch.count;
      break;
    }
    case TChainStart::kLookup:
    case TChainStart::kInherited:
    case TChainStart::kMemberOf: {
      if (ch.count == 0) break;
      // Step 0 is consumed by the lookup below.
      i = 1;
      const TName first = step(0).name;
      TFound f;
      if (ch.start == TChainStart::kLookup) {
        f = Lookup(u, ch.scope, first, ch.seq,
                   (ch.flags & kChainForwardType) != 0);
      } else if (ch.start == TChainStart::kInherited) {
        // Inherited: the name is searched among the members of the parent of the context class,
        // with that class as context.
        const TTypeRef cls = ContextClass(u, ch.scope);
        bool incomplete = false;
        const TTypeRef parent = Parent(cls, &incomplete);
        if (parent.known()) f = FindMember(parent, first, u, cls, false);
      } else {
        const TTypeRef t = ResolveType(u, ch.base);
        if (t.known())
          f = FindMember(t, first, u, ContextClass(u, ch.scope), false);
      }
      // A lookup that found self yields a value of the self type, with no declaration.
      if (f.self) {
        v.kind = TValue::kValue;
        v.type = f.self_type;
        break;
      }
      if (!f.decl.valid()) {
        // A certain miss of a builtin type name in a plain lookup, such as Integer, becomes that
        // builtin type. Otherwise the value stays empty and the remaining steps yield nothing.
        if (!f.uncertain && ch.start == TChainStart::kLookup &&
            IsBuiltinTypeName(names.Text(first))) {
          v.kind = TValue::kType;
          v.type = {kBuiltin, first};
        }
        break;
      }
      // ChooseOverload picks by the next call step's arguments; when it is undecided, the head is
      // still used.
      const TDeclRef d = ChooseOverload(f.decl, u, call_after(0));
      if (stop_at(0, d)) return {};
      v = ValueOf(d);
      if (v.kind != TValue::kNamespace) {
        // A unit value records the unit's own declaration for the step; anything else records the
        // chosen declaration.
        set_decl(0, v.kind == TValue::kUnit ? v.decl : d);
        break;
      }
      // "System.SysUtils.Format": the longest unit name the steps spell.
      TName ns = v.name;
      TValue unit_value;
      // Each following name step extends the dotted name; the walk stops at the first prefix that
      // is no unit or namespace known from `u`, or at the first unit. For example, with System,
      // SysUtils, Format: System.SysUtils is a unit, so step 1 is consumed and Format is then
      // looked up in it.
      while (i < ch.count && step(i).kind == TStepKind::kName) {
        std::string text(names.Text(ns));
        text += '.';
        text += names.Text(step(i).name);
        const TName full = names.Intern(text);
        const TDeclRef fd = FindUnitName(*this, u, full);
        if (!fd.valid()) break;
        ++i;
        if (D(fd).kind == TDeclKind::kUnit) {
          unit_value = ValueOf(fd);
          break;
        }
        ns = full;
      }
      if (unit_value.kind != TValue::kUnit) {
        // A namespace that is a unit too: "System.Writeln".
        const TDeclRef fd = FindUnitName(*this, u, ns);
        if (fd.valid() && D(fd).kind == TDeclKind::kUnit)
          unit_value = ValueOf(fd);
      }
      v = unit_value;
      if (v.kind == TValue::kUnit) set_decl(0, v.decl);
      // When no unit is found, the value is empty and the rest of the chain is skipped.
      if (v.kind != TValue::kUnit) i = ch.count;
      break;
    }
    case TChainStart::kValueOf:
      // A value of the chain's base type, with no declaration.
      v.kind = TValue::kValue;
      v.type = ResolveType(u, ch.base);
      break;
    case TChainStart::kSameAs:
      // This takes another chain's value but drops its declaration.
      v = ChainValue(u, ch.base);
      v.decl = {};
      break;
  }

  for (; i < ch.count; ++i) {
    const TStep& s = step(i);
    // A routine named without a call is called all the same.
    if (v.kind == TValue::kRoutine && s.kind != TStepKind::kCall) {
      v.kind = TValue::kValue;
      v.decl = {};
    }
    switch (s.kind) {
      case TStepKind::kName: {
        // The value before the step is kept, so a member's type can be specialized by its owner's
        // type, and a constructor's result can take the owner's type.
        const TValue before = v;
        const TFound found = Member(v, s.name, u, ch.scope);
        if (!found.decl.valid()) {
          v = TValue{};
          break;
        }
        const TDeclRef d = ChooseOverload(found.decl, u, call_after(i));
        if (stop_at(i, d)) return {};
        v = ValueOf(d);
        set_decl(i, v.kind == TValue::kUnit ? v.decl : d);
        if ((before.kind == TValue::kType || before.kind == TValue::kValue) &&
            (v.kind == TValue::kValue || v.kind == TValue::kRoutine)) {
          TTypeRef specialized;
          // When MemberType gives the member's type as seen from the owner's type, that type
          // replaces the declared one.
          if (MemberType(before.type, d, &specialized)) v.type = specialized;
        }
        // TFoo.Create makes a TFoo, whichever ancestor declares Create.
        if (v.kind == TValue::kRoutine &&
            (D(x_.Canonical(d)).flags & kDeclConstructor) != 0 &&
            (before.kind == TValue::kType || before.kind == TValue::kValue))
          v.type = before.type;
        break;
      }
      case TStepKind::kCall:
        // After a type or routine, a call is a typecast or yields the result. A non-indexed value
        // of procedural type yields the type n->b resolved in that procedural type. Anything else
        // called yields nothing.
        if (v.kind == TValue::kType || v.kind == TValue::kRoutine) {
          v.kind = TValue::kValue;  // a typecast, or the result
        } else if (v.kind == TValue::kValue && !v.indexed) {
          const TTypeNode* n = Node(v.type);
          if (n != nullptr && n->kind == TTypeKind::kProc) {
            v.type = ResolveIn(v.type, n->b);
          } else {
            v = TValue{};
          }
        } else {
          v = TValue{};
        }
        v.decl = {};
        break;
      case TStepKind::kIndex: {
        v.decl = {};
        // A value already marked indexed takes this index step as its own: the mark is cleared and
        // the type is kept.
        if (v.indexed) {
          v.indexed = false;
          break;
        }
        if (v.kind != TValue::kValue) {
          v = TValue{};
          break;
        }
        const TTypeNode* n = Node(v.type);
        TTypeRef element;
        // An array yields its element when the step gives at least n->b indexes, and a pointer
        // yields its target. A struct goes through its default property, typed by MemberType when
        // it can and by the property's declaration otherwise, and the step records that property.
        if (n != nullptr && n->kind == TTypeKind::kArray) {
          if (s.count >= n->b) element = ResolveIn(v.type, n->a);
        } else if (n != nullptr && n->kind == TTypeKind::kPointer) {
          element = ResolveIn(v.type, n->a);
        } else if (n != nullptr && n->kind == TTypeKind::kStruct) {
          const TDeclRef property = DefaultProperty(v.type);
          if (property.valid()) {
            if (!MemberType(v.type, property, &element))
              element = TypeOfDecl(property);
            set_decl(i, property);
          }
        }
        // Any other case, or an unknown element type, leaves the value empty.
        if (!element.known()) {
          v = TValue{};
          break;
        }
        v.type = element;
        break;
      }
      case TStepKind::kDeref: {
        v.decl = {};
        const TTypeNode* n = Node(v.type);
        // A dereference needs a pointer-typed value and yields its target type.
        if (v.kind == TValue::kValue && n != nullptr &&
            n->kind == TTypeKind::kPointer) {
          v.type = ResolveIn(v.type, n->a);
        } else {
          v = TValue{};
        }
        break;
      }
      case TStepKind::kGenericArgs:
        // "TBox<TFoo>": the generic, its parameters read as the arguments.
        // A damaged kept reading may name arguments past its lists.
        if (v.kind == TValue::kType && v.type.known() &&
            v.type.specialization == kNone && s.args <= U(u).lists.size() &&
            s.count <= U(u).lists.size() - s.args) {
          // Each listed argument is resolved as a type in `u`, and the result replaces the
          // unspecialized type. An already specialized type or a non-type passes through
          // unchanged.
          std::vector<TTypeRef> type_args;
          for (uint32_t k = 0; k < s.count; ++k)
            type_args.push_back(ResolveType(u, U(u).lists[s.args + k]));
          v.type.specialization = Specialize(v.type, type_args);
        }
        break;
    }
  }
  // The answer is cached and the chain marked done (state 2), so later questions return it at
  // once.
  S(u).chain_state[c] = 2;
  S(u).chain_value[c] = v;
  return v;
}

}  // namespace tarnwick
