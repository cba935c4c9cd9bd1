// The uses graph of a walk: Graphviz DOT text of it, and the circular
// references among interface uses (the kind the compilers refuse).
#ifndef TARNWICK_ENGINE_USES_GRAPH_H_
#define TARNWICK_ENGINE_USES_GRAPH_H_

#include <functional>
#include <string>
#include <vector>

#include "engine/unit_walk.h"

namespace tarnwick {

// "digraph uses {", a node per found unit with its file as the tooltip
// (`host_path` turns a unit's path into what is shown), interface uses as
// solid edges, implementation uses as dashed ones, "}". Only edges between
// found units are drawn; nodes and edges come in name order.
std::string UsesGraphDot(
    const TWalkResult& walk,
    const std::function<std::string(const std::string&)>& host_path);

// The circular references among interface uses, as cycles of names from
// the byte-smallest one around and back to it: {"A", "B", "A"}. Not every
// elementary cycle (a few dozen units that all use each other have
// billions), but for each use that lies on a cycle a shortest cycle
// through it, unless a cycle listed already passes through that use: so
// every unit and use on a circle is on a listed cycle, and there are at
// most as many cycles as uses. Each cycle once, shortest first, then by
// the names' bytes. Time and memory grow with the graph's size, not with
// its number of cycles; iterative, so any depth is fine.
std::vector<std::vector<std::string>> InterfaceCycles(const TWalkResult& walk);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_USES_GRAPH_H_
