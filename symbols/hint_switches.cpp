#include "symbols/hint_switches.h"

namespace tarnwick {

std::vector<bool> UnusedUnitHintsShown(TSymbolIndex& index,
                                       const std::vector<uint32_t>& units,
                                       const TCompileOrder& order) {
  constexpr size_t kNoUnit = static_cast<size_t>(-1);
  const size_t n = units.size();
  struct TRun {
    size_t next = 0;  // the next change of the unit to apply
    int own = -1;     // its own {$WARN 5023} not yet forgotten: -1 none
    bool hints = true;
    std::vector<size_t> parents;  // of its compilings, the latest last
  };
  std::vector<TRun> run(n);
  std::vector<bool> shown(n, true);
  bool hint = true;  // the compiler's state of the message
  const std::vector<TUnitIndex::TMessageChange> kNoChanges;
  auto changes =
      [&](size_t w) -> const std::vector<TUnitIndex::TMessageChange>& {
    return units[w] == kNone ? kNoChanges
                             : index.unit(units[w]).message_changes;
  };
  // Applies the changes of unit `w` read before the token `until`.
  auto apply = [&](size_t w, uint32_t until) {
    const auto& list = changes(w);
    TRun& r = run[w];
    for (; r.next < list.size() && list[r.next].seq <= until; ++r.next) {
      const TUnitIndex::TMessageChange& c = list[r.next];
      if (c.hints) {
        r.hints = c.on;
      } else {
        hint = c.on;
        r.own = c.on ? 1 : 0;
      }
    }
  };
  // A unit `w` loaded is done: the defaults, with w's own changes again.
  auto loaded_done = [&](size_t w) {
    if (w == kNoUnit || w >= n) {
      hint = true;
      return;
    }
    hint = run[w].own != 0;
    run[w].own = -1;
  };
  for (const TCompileEvent& e : order.events) {
    if (e.unit >= n) continue;
    TRun& r = run[e.unit];
    switch (e.kind) {
      case TCompileEvent::kStart: {
        bool hints = true;
        if (e.parent < n) {
          const TUnitIndex* x =
              units[e.parent] == kNone ? nullptr : &index.unit(units[e.parent]);
          uint32_t until = kNone;
          if (x != nullptr)
            until = e.from_implementation ? x->implementation_uses_end
                                          : x->interface_uses_end;
          apply(e.parent, until);
          hints = run[e.parent].hints;
        }
        r.next = 0;
        r.own = -1;
        r.hints = hints;
        r.parents.push_back(e.parent);
        break;
      }
      case TCompileEvent::kFinish:
      case TCompileEvent::kAbandon: {
        const size_t parent = r.parents.empty() ? kNoUnit : r.parents.back();
        if (!r.parents.empty()) r.parents.pop_back();
        if (e.kind == TCompileEvent::kFinish) {
          apply(e.unit, kNone);
          shown[e.unit] = hint && r.hints;
        }
        if (parent != kNoUnit) loaded_done(parent);
        break;
      }
    }
  }
  return shown;
}

}  // namespace tarnwick
