#include "engine/compile_order.h"

#include <unordered_map>

namespace tarnwick {

TCompileOrder FpcCompileOrder(const TWalkResult& walk) {
  const size_t n = walk.units.size();
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < n; ++i) index.emplace(walk.units[i].name, i);
  auto unit_of = [&](const TUsesEntry& entry) -> size_t {
    auto it = index.find(walk.UnitNameOf(entry.name));
    return it == index.end() ? n : it->second;
  };

  // A unit compiling its interface uses has no interface yet: a unit that
  // reaches it (through implementation uses somewhere on the way) makes
  // the compiler start it afresh right there, and the first compiling,
  // once resumed, finds it done.
  enum TState : unsigned char { kNew, kInterface, kImplementation, kDone };
  std::vector<TState> state(n, kNew);
  std::vector<unsigned> epoch(n, 0);
  TCompileOrder order;
  order.unfinished.resize(n);
  struct TFrame {
    size_t unit;
    unsigned epoch;
    size_t next;  // the next entry: interface ones, then implementation
  };
  std::vector<TFrame> stack;
  auto start = [&](size_t v) {
    TCompileEvent e;
    e.unit = v;
    if (!stack.empty()) {
      const TFrame& f = stack.back();
      e.parent = f.unit;
      e.from_implementation = state[f.unit] == kImplementation;
    }
    order.events.push_back(e);
    state[v] = kInterface;
    stack.push_back({v, ++epoch[v], 0});
  };
  // Whether the way from `v`'s compiling up to the unit now compiling
  // passes an implementation clause; all interface uses, it is a circle
  // the compiler refuses (and the unit is left as it is).
  auto ThroughImplementation = [&](size_t v) {
    for (size_t i = stack.size(); i-- > 0;) {
      const TFrame& g = stack[i];
      if (g.epoch != epoch[g.unit]) continue;
      if (g.unit == v) return false;
      if (state[g.unit] == kImplementation) return true;
    }
    return false;
  };
  // Starting afresh is bounded, against a tangle that would never end.
  size_t restarts = 0;
  for (size_t root = 0; root < n; ++root) {
    if (state[root] != kNew) continue;
    start(root);
    while (!stack.empty()) {
      TFrame& f = stack.back();
      if (f.epoch != epoch[f.unit] || state[f.unit] == kDone) {
        order.events.push_back({TCompileEvent::kAbandon, f.unit});
        stack.pop_back();
        continue;
      }
      const TWalkUnit& u = walk.units[f.unit];
      const size_t in_interface = u.interface_uses.size();
      const size_t total = in_interface + u.implementation_uses.size();
      if (f.next == in_interface) state[f.unit] = kImplementation;
      if (f.next < total) {
        const TUsesEntry& entry =
            f.next < in_interface
                ? u.interface_uses[f.next]
                : u.implementation_uses[f.next - in_interface];
        ++f.next;
        const size_t v = unit_of(entry);
        if (v >= n || v == f.unit) continue;
        if (state[v] == kNew) {
          start(v);
        } else if (state[v] == kInterface && restarts < n * 16 + 64 &&
                   ThroughImplementation(v)) {
          ++restarts;
          start(v);
        }
        continue;
      }
      // Its body is read: it finishes, with what it uses as it stands.
      for (const auto* clause : {&u.interface_uses, &u.implementation_uses}) {
        for (const TUsesEntry& entry : *clause) {
          const size_t v = unit_of(entry);
          if (v < n && v != f.unit &&
              (state[v] == kInterface || state[v] == kImplementation))
            order.unfinished[f.unit].push_back(walk.units[v].name);
        }
      }
      state[f.unit] = kDone;
      order.finished.push_back(f.unit);
      order.events.push_back({TCompileEvent::kFinish, f.unit});
      stack.pop_back();
    }
  }
  return order;
}

}  // namespace tarnwick
