#include "ide/uses_graph.h"

#include <QSet>
#include <utility>

namespace tarnwick {
namespace {

// Reads a DOT string starting at the quote at `*at`; moves `*at` past its
// closing quote. False when it does not close. The tool writes a line
// break in a name as \n (a carriage return as \r), as DOT does.
bool ReadQuoted(const QString& line, qsizetype* at, QString* text) {
  text->clear();
  if (*at >= line.size() || line[*at] != '"') return false;
  for (qsizetype i = *at + 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      const QChar escaped = line[++i];
      *text += escaped == 'n'   ? QChar('\n')
               : escaped == 'r' ? QChar('\r')
                                : escaped;
    } else if (line[i] == '"') {
      *at = i + 1;
      return true;
    } else {
      *text += line[i];
    }
  }
  return false;
}

void SkipSpaces(const QString& line, qsizetype* at) {
  while (*at < line.size() && line[*at].isSpace()) ++*at;
}

QByteArray Quote(const QString& text) {
  QByteArray quoted = "\"";
  for (QChar c : text) {
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += QString(c).toUtf8();
    }
  }
  return quoted + "\"";
}

}  // namespace

QString TUsesGraph::ElementId(size_t index) {
  return "unit" + QString::number(index);
}

bool ParseUsesDot(const QByteArray& dot, TUsesGraph* graph) {
  *graph = TUsesGraph();
  bool header = false;
  for (const QByteArray& raw : dot.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith("digraph uses")) {
      header = true;
      continue;
    }
    qsizetype at = 0;
    QString from;
    if (!header || !ReadQuoted(line, &at, &from)) continue;
    SkipSpaces(line, &at);
    if (line.mid(at, 2) == "->") {
      at += 2;
      SkipSpaces(line, &at);
      QString to;
      if (!ReadQuoted(line, &at, &to)) continue;
      graph->uses.push_back({from, to, line.indexOf("style=dashed", at) >= 0});
      continue;
    }
    QString path;
    const qsizetype tooltip = line.indexOf("tooltip=", at);
    if (tooltip >= 0) {
      qsizetype value = tooltip + 8;
      ReadQuoted(line, &value, &path);
    }
    graph->units.push_back({from, path});
  }
  return header;
}

QList<QStringList> ParseCycles(const QByteArray& text) {
  QList<QStringList> cycles;
  for (const QByteArray& raw : text.split('\n')) {
    QStringList names;
    for (const QString& name : QString::fromUtf8(raw).split("->")) {
      if (!name.trimmed().isEmpty()) names << name.trimmed();
    }
    // The first unit closes the cycle again at the end.
    if (names.size() >= 2 && names.first() == names.last()) {
      names.removeLast();
      cycles << names;
    }
  }
  return cycles;
}

QByteArray ToDot(const TUsesGraph& graph, const QList<QStringList>& cycles) {
  QSet<QString> red_units;
  QSet<std::pair<QString, QString>> red_uses;
  for (const QStringList& cycle : cycles) {
    for (qsizetype i = 0; i < cycle.size(); ++i) {
      red_units.insert(cycle[i]);
      red_uses.insert({cycle[i], cycle[(i + 1) % cycle.size()]});
    }
  }
  QByteArray dot =
      "digraph uses {\n"
      "  rankdir=LR;\n"
      "  node [shape=box, style=rounded, fontname=\"DejaVu Sans\", "
      "fontsize=10];\n"
      "  edge [arrowsize=0.7];\n";
  for (size_t i = 0; i < graph.units.size(); ++i) {
    const TUsesGraph::TUnit& unit = graph.units[i];
    dot += "  " + Quote(unit.name) + " [id=" + Quote(TUsesGraph::ElementId(i)) +
           ", tooltip=" + Quote(unit.path);
    if (red_units.contains(unit.name)) dot += ", color=red, fontcolor=red";
    dot += "];\n";
  }
  for (const TUsesGraph::TUse& use : graph.uses) {
    dot += "  " + Quote(use.from) + " -> " + Quote(use.to);
    QByteArrayList attributes;
    if (use.implementation) attributes << "style=dashed";
    if (red_uses.contains({use.from, use.to})) {
      attributes << "color=red"
                 << "penwidth=2";
    }
    if (!attributes.isEmpty()) dot += " [" + attributes.join(", ") + "]";
    dot += ";\n";
  }
  return dot + "}\n";
}

}  // namespace tarnwick
