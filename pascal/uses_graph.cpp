#include "pascal/uses_graph.h"

#include <algorithm>
#include <map>

namespace tarnwick {

namespace {

// A DOT string: quotes and backslashes escaped, line breaks as \n.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out + "\"";
}

// Units by name (sorted), and the indexes they use, each edge once.
struct TIndexedGraph {
  std::vector<const TWalkUnit*> units;
  std::vector<std::vector<int>> interface_edges;
  std::vector<std::vector<int>> implementation_edges;
};

TIndexedGraph Index(const TWalkResult& walk) {
  TIndexedGraph g;
  std::map<std::string, int> ids;
  for (const TWalkUnit& u : walk.units) ids.emplace(u.name, 0);
  int next = 0;
  for (auto& [name, id] : ids) id = next++;
  g.units.resize(ids.size(), nullptr);
  for (const TWalkUnit& u : walk.units) {
    if (g.units[ids[u.name]] == nullptr) g.units[ids[u.name]] = &u;
  }
  g.interface_edges.resize(ids.size());
  g.implementation_edges.resize(ids.size());
  auto add = [&](const std::vector<std::string>& names, std::vector<int>* to) {
    for (const std::string& name : names) {
      auto it = ids.find(name);
      if (it == ids.end()) continue;
      if (std::find(to->begin(), to->end(), it->second) == to->end())
        to->push_back(it->second);
    }
  };
  for (size_t i = 0; i < g.units.size(); ++i) {
    add(g.units[i]->interface_uses, &g.interface_edges[i]);
    add(g.units[i]->implementation_uses, &g.implementation_edges[i]);
  }
  return g;
}

}  // namespace

std::string UsesGraphDot(
    const TWalkResult& walk,
    const std::function<std::string(const std::string&)>& host_path) {
  TIndexedGraph g = Index(walk);
  std::string out = "digraph uses {\n";
  for (const TWalkUnit* u : g.units) {
    out += "  " + Quoted(u->name) + " [tooltip=" + Quoted(host_path(u->path)) +
           "];\n";
  }
  for (size_t i = 0; i < g.units.size(); ++i) {
    for (int to : g.interface_edges[i]) {
      out += "  " + Quoted(g.units[i]->name) + " -> " +
             Quoted(g.units[to]->name) + ";\n";
    }
    for (int to : g.implementation_edges[i]) {
      out += "  " + Quoted(g.units[i]->name) + " -> " +
             Quoted(g.units[to]->name) + " [style=dashed];\n";
    }
  }
  return out + "}\n";
}

std::vector<std::vector<std::string>> InterfaceCycles(const TWalkResult& walk) {
  TIndexedGraph g = Index(walk);
  const int n = static_cast<int>(g.units.size());
  std::vector<std::vector<int>> cycles;
  std::vector<char> on_path(n, 0);
  struct TStep {
    int node;
    size_t next_edge;
  };
  // From each start, paths through larger ids only: a cycle is found once,
  // from its smallest node, which is its byte-smallest name.
  for (int start = 0; start < n; ++start) {
    std::vector<TStep> stack = {{start, 0}};
    on_path[start] = 1;
    while (!stack.empty()) {
      TStep& top = stack.back();
      const std::vector<int>& edges = g.interface_edges[top.node];
      if (top.next_edge == edges.size()) {
        on_path[top.node] = 0;
        stack.pop_back();
        continue;
      }
      const int next = edges[top.next_edge++];
      if (next == start) {
        std::vector<int> cycle;
        for (const TStep& s : stack) cycle.push_back(s.node);
        cycle.push_back(start);
        cycles.push_back(std::move(cycle));
      } else if (next > start && !on_path[next]) {
        on_path[next] = 1;
        stack.push_back({next, 0});
      }
    }
  }
  std::sort(cycles.begin(), cycles.end(),
            [](const std::vector<int>& a, const std::vector<int>& b) {
              if (a.size() != b.size()) return a.size() < b.size();
              return a < b;  // ids follow the names' byte order
            });
  std::vector<std::vector<std::string>> named;
  for (const std::vector<int>& cycle : cycles) {
    std::vector<std::string> names;
    for (int id : cycle) names.push_back(g.units[id]->name);
    named.push_back(std::move(names));
  }
  return named;
}

}  // namespace tarnwick
