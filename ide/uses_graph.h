// The uses graph as `tarnwick units --exact --graph` prints it (Graphviz
// DOT: one node per unit with its host path as tooltip, one edge per use,
// dashed for the implementation part's) and the cycles `--cycles` prints
// ("A -> B -> A", one per line). ToDot writes the graph back for dot, with
// the units and uses on a cycle in red and each unit given an element id,
// so that the drawn picture can say which unit a click hit.
//
// Plain values and pure functions.
#ifndef TARNWICK_IDE_USES_GRAPH_H_
#define TARNWICK_IDE_USES_GRAPH_H_

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwick {

struct TUsesGraph {
  struct TUnit {
    QString name;
    QString path;
  };
  struct TUse {
    QString from;
    QString to;
    bool implementation = false;
  };
  std::vector<TUnit> units;  // in the order printed
  std::vector<TUse> uses;

  // The element id that ToDot gives the unit at `index`.
  static QString ElementId(size_t index);
};

// Reads the tool's DOT; lines of other forms are skipped. False when the
// text is not a "digraph uses" at all.
bool ParseUsesDot(const QByteArray& dot, TUsesGraph* graph);
// Reads the cycles, each as its units in order (the first not repeated).
QList<QStringList> ParseCycles(const QByteArray& text);
// DOT for Graphviz: `graph` with the units and uses on `cycles` red.
QByteArray ToDot(const TUsesGraph& graph, const QList<QStringList>& cycles);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_USES_GRAPH_H_
