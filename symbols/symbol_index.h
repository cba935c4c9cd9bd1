// The symbols of a set of units: each unit read once (ParseUnit), then
// every name in it resolved to its declaration by Pascal's scoping, as the
// Free Pascal compiler searches its symbol tables:
//
//   - locals and parameters, innermost routine outwards;
//   - in a method, the members of its class with its ancestors (helpers
//     first at each level), then the class's generic parameters;
//   - with statements, innermost first: the members of the expression's
//     type;
//   - the unit's implementation, then its interface;
//   - the units of the implementation uses clause, last first, then those
//     of the interface uses clause, last first, then objpas (in the objfpc
//     and delphi modes), then System.
//
// Members ("X.Y") are found through the declared type of what comes
// before: variables, fields, parameters, function results, properties,
// pointers, array elements, typecasts, units ("SysUtils.Format", dotted
// "System.SysUtils.Format"). Where a type is not known, or a scope may hold
// names that cannot be seen (an ancestor or a used unit whose source is
// missing), the name stays unresolved: never a guess.
//
// A TSymbolIndex borrows its TUnitSources (and TUnitCache, when given one:
// units are then taken from it where it holds them, and kept in it when
// read) and owns every unit it reads; the references it returns stay valid
// for its lifetime. Units are read when first needed. Not thread-safe.
#ifndef TARNWICK_SYMBOLS_SYMBOL_INDEX_H_
#define TARNWICK_SYMBOLS_SYMBOL_INDEX_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "symbols/names.h"
#include "symbols/portable_names.h"
#include "symbols/unit_cache.h"
#include "symbols/unit_index.h"
#include "symbols/unit_sources.h"

namespace tarnwick {

// A declaration of some unit of the index.
struct TDeclRef {
  uint32_t unit = kNone;
  uint32_t decl = kNone;
  bool valid() const { return unit != kNone; }
  bool operator==(const TDeclRef&) const = default;
};

// A type: a node of some unit's types, or a type the compiler knows
// without a declaration (unit kBuiltin, node the name: LONGINT, CHAR...).
struct TTypeRef {
  uint32_t unit = kNone;
  uint32_t node = kNone;
  // A generic's specialization (an index's table of them) whose arguments
  // stand for the generic's type parameters within this type; kNone: none.
  uint32_t specialization = kNone;
  bool known() const { return unit != kNone; }
  bool SameNode(const TTypeRef& o) const {
    return unit == o.unit && node == o.node;
  }
  bool operator==(const TTypeRef&) const = default;
};
constexpr uint32_t kBuiltin = kNone - 1;

class TSymbolIndex {
 public:
  TSymbolIndex(TUnitSources& sources, TWarningSink warn,
               TUnitCache* cache = nullptr);
  ~TSymbolIndex();
  TSymbolIndex(const TSymbolIndex&) = delete;
  TSymbolIndex& operator=(const TSymbolIndex&) = delete;

  // The unit read from the file `path`, read now if it was not yet, whole;
  // kNone when the file cannot be read.
  uint32_t LoadFile(const std::string& path);
  // The unit named `name` (upper case, dots kept) as the sources find it;
  // kNone when there is none. A unit first read this way is read up to its
  // implementation only, all other units need of it, until LoadFile asks
  // for the whole: the answers given so far stay right. Its faults are not
  // reported until then.
  uint32_t LoadUnit(TName name);
  // Reads the rest of unit `u` when LoadUnit read it up to its
  // implementation only. False when its whole cannot be had: the file
  // cannot be read again, or it changed since the first reading.
  bool ReadWhole(uint32_t u);

  // Readings made ahead on other threads, taken before a unit is read
  // here (the cache comes first); null for none. Borrowed until reset.
  void SetAhead(class TIndexAhead* ahead) {
    // What was learnt of the helpers' tables goes with them.
    if (ahead != ahead_) taken_names_.clear();
    ahead_ = ahead;
  }

  // Resolves every name of unit `u` (once); StepDecl answers afterwards.
  void Resolve(uint32_t u);
  // Resolves no more of unit `u` than one question needs: its routines'
  // bodies linked to their declarations (Canonical answers afterwards)
  // and, unless `step` is kNone, the name step `step` with the rest of its
  // chain (StepDecl answers for them). A query on one place reads only the
  // units that place needs. Where working it out met a cycle, the answer
  // could depend on the order of questions, so the whole unit is resolved
  // afresh instead, as Resolve would have.
  void ResolveStep(uint32_t u, uint32_t step);
  // The declaration the name step `step` of unit `u` stands for, as its
  // canonical declaration; for an index step ("[...]" on an object), the
  // default property it reads. Invalid when it is not resolved (or
  // another step).
  TDeclRef StepDecl(uint32_t u, uint32_t step) const;
  // The declaration `d` is another place of, or `d` itself.
  TDeclRef Canonical(TDeclRef d) const;

  const TUnitIndex& unit(uint32_t u) const;
  // For trying out a change of names (see rename_check.h): the unit to
  // change, its name table made again afterwards by RebuildTable, and every
  // answer forgotten by ResetResolution so the next ones see the change.
  TUnitIndex& MutableUnit(uint32_t u);
  void RebuildTable(uint32_t u);
  void ResetResolution();
  size_t unit_count() const { return units_.size(); }
  TNameTable& names() { return names_; }
  TUnitSources& sources() { return sources_; }
  // The units whose reading took in the file `path` (its own, or as an
  // include), in the order they were read.
  std::vector<uint32_t> UnitsOfFile(const std::string& path) const;

  // For an index kept while files change. Reads the units `changed` again
  // from their files, each keeping its number (a unit whose file is gone
  // is left empty), and forgets every answer that may rest on what they
  // said before: their own, and those of every unit that searches one of
  // them, directly or through others. With `look_for_missing`, names not
  // found before are looked for again, and the units that use a name
  // found now forget their answers too. Returns the units whose answers
  // were forgotten, ascending. References and places given before are
  // out of date afterwards.
  std::vector<uint32_t> ReadAgain(const std::vector<uint32_t>& changed,
                                  bool look_for_missing);
  bool resolved(uint32_t u) const;

  struct TUnitState;

 private:
  friend class TResolver;
  uint32_t Read(const std::string& path, bool whole);
  void ReadRest(uint32_t u, const std::string& path, const TWarningSink& warn);
  // The units whose answers may rest on those of the units `roots`: the
  // roots and every unit that searches one of them, directly or not.
  std::vector<uint32_t> Dependents(const std::vector<uint32_t>& roots) const;
  // The unit `path` read afresh or taken from the cache, whole or up to
  // its implementation, its warnings (and the kept ones) going to `warn`;
  // false when it cannot be read. `*whole` tells which reading it is; a
  // whole one where the interface was asked for leaves its warnings in
  // `*held`, to be given when the whole is asked for.
  bool Reading(const std::string& path, bool interface_only,
               const TWarningSink& warn, TUnitIndex* index, bool* whole,
               std::vector<TKeptWarning>* held = nullptr);
  // The reading of `path` a helper made, as Reading gives one; false when
  // there is none. A whole one taken where the interface was asked for
  // keeps its warnings in `*held`.
  bool TakeAhead(const std::string& path, bool interface_only,
                 const TWarningSink& warn, TUnitIndex* index, bool* whole,
                 std::vector<TKeptWarning>* held);
  std::unique_ptr<class TMemberCache> members_;
  // Specializations met so far: the generic's struct, then its arguments.
  // Kept for the index's life: each stands for its contents alone.
  std::vector<std::vector<TTypeRef>> specializations_;
  std::map<std::vector<uint64_t>, uint32_t> specialization_ids_;
  TUnitSources& sources_;
  TWarningSink warn_;
  TUnitCache* cache_;
  TIndexAhead* ahead_ = nullptr;
  TNameTable names_;
  TTakenNames taken_names_;  // of the helpers' tables, for TakeNames
  std::vector<std::unique_ptr<TUnitState>> units_;
  std::unordered_map<std::string, uint32_t> by_path_;  // upper-case path
  std::unordered_map<TName, uint32_t> by_name_;        // kNone: not found
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_SYMBOL_INDEX_H_
