#include "engine/uses_graph.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <utility>

namespace tarnwick {

namespace {

// A DOT string: quotes and backslashes escaped, line breaks as \n and
// carriage returns as \r, so a reader gets every name back as it is.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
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
      auto it = ids.find(walk.UnitNameOf(entry.name));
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

// The strongly connected component of each node (Tarjan's algorithm with
// its stack of calls kept on the heap, so any depth is fine).
std::vector<int> Components(const std::vector<std::vector<int>>& edges) {
  const int n = static_cast<int>(edges.size());
  std::vector<int> index(n, -1), lowlink(n, 0), component(n, -1);
  std::vector<char> on_stack(n, 0);
  std::vector<int> stack;
  struct TFrame {
    int node;
    size_t next_edge;
  };
  int counter = 0, components = 0;
  for (int root = 0; root < n; ++root) {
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
  std::vector<std::vector<int>>& edges = g.interface_edges;
  // Ids follow the names' byte order: sorted edges make the answer depend
  // on the graph alone, not on the order of the uses clauses.
  for (std::vector<int>& e : edges) std::sort(e.begin(), e.end());
  const std::vector<int> component = Components(edges);
  // A use lies on a cycle exactly when both its ends are in one component.
  // Listing every elementary cycle would take time and memory exponential
  // in the units (a few dozen units that all use each other have billions);
  // instead each such use gets one shortest cycle through it, found by a
  // breadth-first search inside its component, unless a cycle listed
  // already passes through it. At most one search per use, each bounded by
  // the component's size.
  std::set<std::pair<int, int>> covered;
  std::set<std::vector<int>> found;
  std::vector<int> parent(n, -1);
  std::vector<int> seen_in(n, -1);  // the search that reached a node last
  std::deque<int> queue;
  int search = 0;
  for (int from = 0; from < n; ++from) {
    for (int to : edges[from]) {
      if (component[to] != component[from]) continue;
      if (covered.count({from, to}) != 0) continue;
      // The shortest way back from `to` to `from`.
      ++search;
      queue.assign(1, to);
      seen_in[to] = search;
      parent[to] = -1;
      while (!queue.empty() && seen_in[from] != search) {
        const int v = queue.front();
        queue.pop_front();
        for (int w : edges[v]) {
          if (seen_in[w] == search || component[w] != component[from]) continue;
          seen_in[w] = search;
          parent[w] = v;
          queue.push_back(w);
        }
      }
      std::vector<int> cycle;  // backwards: from, ..., to
      if (from == to) {
        cycle = {from};
      } else {
        for (int v = from; v != -1; v = parent[v]) cycle.push_back(v);
      }
      std::reverse(cycle.begin(), cycle.end());  // to, ..., from
      cycle.insert(cycle.begin(), from);         // from, to, ..., from
      cycle.pop_back();
      for (size_t i = 0; i < cycle.size(); ++i)
        covered.insert({cycle[i], cycle[(i + 1) % cycle.size()]});
      std::rotate(cycle.begin(), std::min_element(cycle.begin(), cycle.end()),
                  cycle.end());
      cycle.push_back(cycle.front());
      found.insert(std::move(cycle));
    }
  }
  std::vector<std::vector<int>> cycles(found.begin(), found.end());
  std::stable_sort(cycles.begin(), cycles.end(),
                   [](const std::vector<int>& a, const std::vector<int>& b) {
                     return a.size() < b.size();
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
