// What one unit declares and refers to, as read from its active tokens: the
// declarations with their places, the scopes they live in, the types they
// name, and every name of the code as a chain of steps ("A.B[1]^.C(x)"),
// still unresolved. Plain data in flat vectors, indexed by position, so a
// unit's index is cheap to build, to keep and to store.
//
// A TUnitIndex is made by ParseUnit and owned by whoever asked for it (the
// symbol index keeps one per unit for its lifetime). Names are numbers of
// the TNameTable it was read with; everything else is positions within
// the index itself, so storing one (keyed by its files' stamps and the
// symbols in effect) means writing the vectors and the names' spellings,
// and loading it means mapping those spellings to numbers again.
#ifndef TARNWICK_SYMBOLS_UNIT_INDEX_H_
#define TARNWICK_SYMBOLS_UNIT_INDEX_H_

#include <cstdint>
#include <string>
#include <vector>

#include "symbols/names.h"

namespace tarnwick {

constexpr uint32_t kNone = UINT32_MAX;

// Where an identifier is: its file (an index into TUnitIndex::files, so an
// include file is its own file), 1-based line and byte column, and byte
// offset in that file.
struct TPlace {
  uint32_t file = 0;
  uint32_t line = 0;
  uint32_t col = 0;
  uint32_t offset = 0;
};

enum class TDeclKind : uint8_t {
  kUnit,       // the unit's own name, and each name of its uses clauses
  kNamespace,  // "A" and "A.B" of a used unit "A.B.C"
  kConst,
  kType,
  kEnumMember,
  kVar,
  kThreadVar,
  kResourceString,
  kLabel,
  kRoutine,  // procedure, function, constructor, destructor, operator
  kField,
  kProperty,
  kParam,
  kResult,  // a function's Result, or an operator's named result
  kTypeParam,
};

enum TDeclFlag : uint16_t {
  kDeclHidden = 1,   // never found by name: a method's body, a uses entry
  kDeclForward = 2,  // "forward", "TFoo = class;"
  kDeclExternal = 4,
  kDeclOverload = 8,
  kDeclClassMember = 16,  // class var, class method, class property
  kDeclHasBody = 32,
  kDeclUsesEntry = 64,  // kUnit made by a uses clause
  kDeclIndexed = 128,   // a property with index parameters
  kDeclDefault = 256,   // the default (array) property of its class
  kDeclConstructor = 512,
  kDeclImplicit = 1024,  // Result: found by name, but its place is the
                         // routine's name, which it does not own
  kDeclOverride = 2048,  // a method marked "override": another place of
                         // its ancestor's method for a rename
  kDeclOperator = 4096,  // an operator: "operator +", "class operator Add"
};

enum class TVisibility : uint8_t {
  kPublic,
  kPrivate,
  kProtected,
  kStrictPrivate,
  kStrictProtected,
};

struct TDecl {
  TName name = kNoName;
  TDeclKind kind = TDeclKind::kVar;
  TVisibility visibility = TVisibility::kPublic;
  uint16_t flags = 0;
  uint32_t scope = kNone;  // the scope it is declared in
  TPlace place;
  uint32_t seq = 0;        // position in the unit's reading order
  uint32_t type = kNone;   // a value's type, a type's definition, a result
  uint32_t inner = kNone;  // a routine's or property's own scope
  // The declaration this one is another place of (itself otherwise): a
  // routine's body of its declaration, a forward class of the full one.
  uint32_t canonical = kNone;
  uint32_t next = kNone;       // the next of this name in this scope
  uint32_t qualifier = kNone;  // "TFoo" of "procedure TFoo.Bar": a chain
  uint16_t params = 0;         // a routine's parameter count
  uint16_t required = 0;       // those without a default value
  uint32_t signature = 0;      // a hash of the parameters' kinds and types
};

enum class TScopeKind : uint8_t {
  kInterface,  // a unit's interface, or a program's one scope
  kImplementation,
  kRoutine,  // parameters and locals
  kStruct,   // the members of a class, object, record, interface, helper
  kGeneric,  // a generic's type parameters
  kWith,     // the members of a with statement's expression
  kBlock,    // "on E: Exception do"
  kParams,   // a procedural type's or indexed property's parameters
};

struct TScope {
  TScopeKind kind = TScopeKind::kBlock;
  uint32_t parent = kNone;
  uint32_t owner = kNone;  // the declaration this scope belongs to
  uint32_t node = kNone;   // kStruct: its type node; kWith: the chain
};

enum class TTypeKind : uint8_t {
  kNamed,        // a = chain naming the type
  kSpecialize,   // a = chain of the generic; b, c = first and count in lists
  kPointer,      // a = target type (kNone: untyped)
  kArray,        // a = element type, b = dimensions, c = 1: dynamic
  kSet,          // a = element type
  kFile,         // a = element type
  kClassOf,      // a = the class type
  kStruct,       // a = members scope, b, c = ancestors in lists, sub = kind
  kEnum,         // a = first member declaration, b = count
  kProc,         // a = parameters scope, b = result type
  kRange,        // a subrange of constants
  kString,       // string, string[n]: a = the builtin type's name, or
                 // kWString for string[n]
  kMemberOf,     // the type of member `b` (a name) of type a
  kElementOf,    // the element type of array type a
  kTypeOfChain,  // the type of the value chain a computes
};

enum class TStructKind : uint8_t {
  kClass,
  kObject,
  kRecord,
  kInterface,
  kClassHelper,
  kRecordHelper,
  kTypeHelper,
};

struct TTypeNode {
  TTypeKind kind = TTypeKind::kRange;
  TStructKind sub = TStructKind::kClass;
  uint32_t a = kNone;
  uint32_t b = kNone;
  uint32_t c = kNone;
  uint32_t helped = kNone;  // kStruct helpers: the type node extended
};

enum class TStepKind : uint8_t {
  kName,         // an identifier: the chain's first, or a member after "."
  kIndex,        // [...]
  kCall,         // (...)
  kDeref,        // ^
  kGenericArgs,  // <...> after a name
};

struct TStep {
  TStepKind kind = TStepKind::kName;
  uint16_t count = 0;  // arguments of kIndex, kCall, kGenericArgs
  TName name = kNoName;
  TPlace place;
  // kCall, kIndex: the first argument in TUnitIndex::args (chains);
  // kGenericArgs: the first in TUnitIndex::lists (type nodes).
  uint32_t args = kNone;
};

enum class TChainStart : uint8_t {
  kLookup,     // the first name is looked up in the scope
  kInherited,  // "inherited X": X is looked up in the ancestors; with
               // no steps, a bare "inherited" (the method's own name)
  kMemberOf,   // the first name is a member of type node `base`
  kValueOf,    // the chain starts from a value of type node `base`
  kSameAs,     // the chain continues chain `base`: "(a.b).c"
  kUnitName,   // a uses-clause entry: one step naming the unit, dots kept
};

enum TChainFlag : uint8_t {
  kChainForwardType = 1,  // "^T" in a type section: T may come later
  kChainHeading = 2,      // a routine's qualifier or a property specifier
  kChainForIn = 4,        // what "for x in ..." walks through
};

struct TChain {
  uint32_t scope = kNone;
  uint32_t first = 0;  // first step in TUnitIndex::steps
  uint32_t count = 0;
  uint32_t seq = 0;
  TChainStart start = TChainStart::kLookup;
  uint8_t flags = 0;
  uint32_t base = kNone;
};

struct TUsedUnit {
  TName name = kNoName;    // upper case, dots kept
  uint32_t chain = kNone;  // the entry's kUnitName chain
  bool implementation = false;
};

// (scope, name) -> the first declaration of that name in that scope.
class TScopeTable {
 public:
  void Build(std::vector<TDecl>& decls);
  // `decls` as they were built from.
  uint32_t Find(const std::vector<TDecl>& decls, uint32_t scope,
                TName name) const;

 private:
  // A slot holds a declaration and part of its key's hash; the key itself
  // is the declaration's, compared only when the part matches. Half the
  // size of a slot holding the key: a table per unit, for every unit read.
  struct TSlot {
    uint32_t tag;
    uint32_t decl;  // kNone: empty
  };
  std::vector<TSlot> slots_;
};

struct TUnitIndex {
  TName name = kNoName;            // upper case, dots kept
  std::vector<std::string> files;  // [0] the unit's file, then includes
  std::string mode;                // the language mode it was read in
  uint64_t modeswitches = 0;       // and its switches (pascal/modes.h)
  bool is_program = false;         // a program or library: one scope
  // Statements in its initialization or finalization (or its main
  // "begin"): an empty section is no code, as the compiler counts it.
  // Nor is an "if" without "else" whose condition is a false constant:
  // the compiler drops it. Those are kept apart, as the byte ranges of
  // their conditions, for whoever can evaluate them.
  bool has_init_code = false;
  struct TSpan {
    uint32_t file = 0;  // into `files`
    uint32_t begin = 0;
    uint32_t end = 0;
  };
  std::vector<TSpan> init_conditions;
  // The operators whose symbols or words its code holds (operators.h).
  uint32_t operators_used = 0;
  // Where {$WARN 5023} (fpc's hint "unit not used") and {$HINTS} change
  // their state, before the token `seq`; and the ";" ending each uses
  // clause, after which the compiler loads the clause's units. Whether the
  // hint is shown at the unit's end follows from both and the order units
  // are compiled in (see hint_switches.h).
  struct TMessageChange {
    uint32_t seq = 0;
    bool hints = false;  // {$HINTS}; else {$WARN 5023}
    bool on = true;
  };
  std::vector<TMessageChange> message_changes;
  uint32_t interface_uses_end = kNone;  // or a program's
  uint32_t implementation_uses_end = kNone;
  uint32_t interface_scope = kNone;
  uint32_t implementation_scope = kNone;
  uint32_t unit_decl = kNone;
  std::vector<TUsedUnit> uses;  // interface (or program) then implementation
  std::vector<TDecl> decls;
  std::vector<TScope> scopes;
  std::vector<TTypeNode> types;
  std::vector<uint32_t> lists;  // ancestors and generic arguments
  std::vector<TChain> chains;
  std::vector<TStep> steps;
  std::vector<uint32_t> args;  // a call's arguments: a chain, or kNone
  TScopeTable table;           // built when reading ends

  // The first declaration of `spelt` in `scope` (the rest follow by
  // next), or kNone.
  uint32_t Find(uint32_t scope, TName spelt) const {
    return table.Find(decls, scope, spelt);
  }
};

// Calls `f(TName&)` on every name `x` holds, for moving an index to
// another name table (portable_names.h). The codec (index_codec.cpp)
// writes the same fields as names: a new field that holds a name belongs
// in both.
template <typename F>
void ForEachName(TUnitIndex& x, F&& f) {
  f(x.name);
  for (TUsedUnit& u : x.uses) f(u.name);
  for (TDecl& d : x.decls) f(d.name);
  for (TStep& s : x.steps) f(s.name);
  for (TTypeNode& t : x.types) {
    if (t.kind == TTypeKind::kString) f(t.a);
    if (t.kind == TTypeKind::kMemberOf) f(t.b);
  }
}

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_UNIT_INDEX_H_
