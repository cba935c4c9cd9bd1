#include "engine/uses_graph.h"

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
  auto add = [&](const std::vector<TUsesEntry>& entries, std::vector<int>* to) {
    for (const TUsesEntry& entry : entries) {
      auto it = ids.find(entry.name);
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

namespace {

// The strongly connected component of each node among the nodes >= `low`
// (Tarjan's algorithm with its stack of calls kept on the heap); nodes
// below `low` get -1.
std::vector<int> Components(const std::vector<std::vector<int>>& edges,
                            int low) {
  const int n = static_cast<int>(edges.size());
  std::vector<int> index(n, -1), lowlink(n, 0), component(n, -1);
  std::vector<char> on_stack(n, 0);
  std::vector<int> stack;
  struct TFrame {
    int node;
    size_t next_edge;
  };
  int counter = 0, components = 0;
  for (int root = low; root < n; ++root) {
    if (index[root] != -1) continue;
    std::vector<TFrame> calls = {{root, 0}};
    index[root] = lowlink[root] = counter++;
    stack.push_back(root);
    on_stack[root] = 1;
    while (!calls.empty()) {
      TFrame& f = calls.back();
      const int v = f.node;
      if (f.next_edge < edges[v].size()) {
        const int w = edges[v][f.next_edge++];
        if (w < low) continue;
        if (index[w] == -1) {
          index[w] = lowlink[w] = counter++;
          stack.push_back(w);
          on_stack[w] = 1;
          calls.push_back({w, 0});
        } else if (on_stack[w]) {
          lowlink[v] = std::min(lowlink[v], index[w]);
        }
        continue;
      }
      if (lowlink[v] == index[v]) {
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = 0;
          component[w] = components;
        } while (w != v);
        ++components;
      }
      calls.pop_back();
      if (!calls.empty()) {
        const int parent = calls.back().node;
        lowlink[parent] = std::min(lowlink[parent], lowlink[v]);
      }
    }
  }
  return component;
}

}  // namespace

std::vector<std::vector<std::string>> InterfaceCycles(const TWalkResult& walk) {
  TIndexedGraph g = Index(walk);
  const int n = static_cast<int>(g.units.size());
  std::vector<std::vector<int>> cycles;
  std::vector<char> on_path(n, 0);
  struct TStep {
    int node;
    size_t next_edge;
  };
  // Each cycle is found once, from its smallest node (its byte-smallest
  // name), through larger nodes of that node's component only, as in
  // Johnson's algorithm; a start outside every cycle is passed over.
  int start = 0;
  while (start < n) {
    std::vector<int> component = Components(g.interface_edges, start);
    std::vector<int> size(n + 1, 0);
    for (int v = start; v < n; ++v) ++size[component[v]];
    int next_start = -1;
    for (int v = start; v < n && next_start < 0; ++v) {
      const std::vector<int>& e = g.interface_edges[v];
      if (size[component[v]] > 1 || std::find(e.begin(), e.end(), v) != e.end())
        next_start = v;
    }
    if (next_start < 0) break;
    start = next_start;
    const int home = component[start];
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
      } else if (next > start && component[next] == home && !on_path[next]) {
        on_path[next] = 1;
        stack.push_back({next, 0});
      }
    }
    ++start;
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
