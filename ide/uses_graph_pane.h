// The "Uses Graph" pane: the project's uses graph as the language server's
// `tarnwick.graph` command gives it (DOT, and the cycles), drawn by
// Graphviz's `dot -Tsvg` with the units and uses on a cycle in red
// (TUsesGraphView). While the server or dot works, the pane says so and
// offers Cancel; a failing step is said in the pane, dot's errors go to
// the messages pane. Without Graphviz, it says how to install it.
//
// dot's time and memory grow fast with the graph (5,000 units took it
// 13.5 GB in 90 s), so it draws at most kMaxDrawnUnits units, under a
// memory limit and a time-out. A graph it does not draw is offered as a
// DOT file to save, and its cycles go to the messages pane.
//
// Owned by the main window's dock; it owns the dot job it runs.
#ifndef TARNWICK_IDE_USES_GRAPH_PANE_H_
#define TARNWICK_IDE_USES_GRAPH_PANE_H_

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "ide/uses_graph.h"

class QPushButton;

namespace tarnwick {

class TRunBar;
class TToolJob;
class TUsesGraphView;

// Said when Graphviz's dot cannot be found.
extern const char kNoGraphviz[];

// Reads the answer of `tarnwick.graph`: the DOT text alone, or an object
// with "dot" and "cycles" (each a list of units, or the lines "A -> B ->
// A"). False when it holds no DOT.
bool ReadGraphResult(const QJsonValue& result, QByteArray* dot,
                     QList<QStringList>* cycles);

class TUsesGraphPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr size_t kMaxDrawnUnits = 1500;
  static constexpr qint64 kDotAddressSpace = qint64{2} << 30;
  static constexpr int kDotTimeOutMs = 60000;

  explicit TUsesGraphPane(QWidget* parent = nullptr);

  // The server is asked: `status` shows with Cancel. `folder` is where Save
  // as DOT File starts.
  void Begin(const QString& status, const QString& folder = {});
  // Draws the server's graph with `dot` (Graphviz's program). False, with
  // the pane saying how to install it, when `dot` is empty.
  bool Draw(const QByteArray& graph_dot, const QList<QStringList>& cycles,
            const QString& dot);
  // The graph could not be had: `status` says why.
  void Fail(const QString& status);
  void Cancel();
  bool Running() const;

  TUsesGraphView& View() const { return *view_; }
  const QList<QStringList>& Cycles() const { return cycles_; }
  const QByteArray& Svg() const { return svg_; }
  QString Status() const;
  // Offered when the graph was not drawn: writes it, cycles in red, as
  // DOT to `file`; false with the reason in `error`.
  bool SaveDot(const QString& file, QString* error) const;
  QPushButton& SaveButton() const { return *save_; }

  std::function<void(const QString&)> OnOpen;
  std::function<void(const QString&)> OnMessage;
  // The user cancelled while the server was asked.
  std::function<void()> OnCancel;
  std::function<void()> OnFinished;

 private:
  void End(const QString& text);
  // The graph is not drawn: offers it to save, and lists the cycles.
  void Undrawn(const QString& why);

  TRunBar* bar_;
  QPushButton* save_;
  TUsesGraphView* view_;
  QPointer<TToolJob> job_;
  bool asking_ = false;
  QString folder_;
  TUsesGraph graph_;
  QList<QStringList> cycles_;
  QByteArray svg_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_USES_GRAPH_PANE_H_
