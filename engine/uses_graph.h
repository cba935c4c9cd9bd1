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

// Every elementary cycle of interface uses, each once, as its names from
// the byte-smallest one around and back to it: {"A", "B", "A"}. Shortest
// first, then by the names' bytes. Iterative: any depth is fine.
std::vector<std::vector<std::string>> InterfaceCycles(const TWalkResult& walk);

}  // namespace tarnwick

#endif  // TARNWICK_ENGINE_USES_GRAPH_H_
