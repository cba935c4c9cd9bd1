// The "Uses Graph" pane: runs `tarnwick units --exact --graph`, then
// `--cycles`, then Graphviz's `dot -Tsvg`, and shows the picture with the
// units and uses on a cycle in red (TUsesGraphView). Each step can be
// cancelled; a failing step is said in the pane, its errors go to the
// messages pane. Without Graphviz, Run says how to install it.
//
// dot's time and memory grow fast with the graph (5,000 units took it
// 13.5 GB in 90 s), so it draws at most kMaxDrawnUnits units, under a
// memory limit and a time-out. A graph it does not draw is offered as a
// DOT file to save, and its cycles go to the messages pane.
//
// Owned by the main window's dock; it owns its running job.
#ifndef TARNWICK_IDE_USES_GRAPH_PANE_H_
#define TARNWICK_IDE_USES_GRAPH_PANE_H_

#include <QByteArray>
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
struct TJobResult;

// Said when Graphviz's dot cannot be found.
extern const char kNoGraphviz[];

class TUsesGraphPane : public QWidget {
  Q_OBJECT

 public:
  static constexpr size_t kMaxDrawnUnits = 1500;
  static constexpr qint64 kDotAddressSpace = qint64{2} << 30;
  static constexpr int kDotTimeOutMs = 60000;

  explicit TUsesGraphPane(QWidget* parent = nullptr);

  // Starts the three steps. `dot` is Graphviz's program; when it is empty
  // nothing runs, the pane says how to install it, and Run returns false.
  bool Run(const QString& program, const QString& project,
           const QStringList& options, const QString& dot);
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
  std::function<void()> OnFinished;

 private:
  // Runs one step; `next` gets its result when it ran. A failure ends the
  // whole run.
  void Step(const QString& program, const QStringList& arguments,
            const QByteArray& input,
            std::function<void(const TJobResult&)> next, bool limited = false);
  void End(const QString& text);
  // The graph is not drawn: offers it to save, and lists the cycles.
  void Undrawn(const QString& why);
  void Draw(const QString& dot);

  TRunBar* bar_;
  QPushButton* save_;
  TUsesGraphView* view_;
  QPointer<TToolJob> job_;
  QString folder_;
  TUsesGraph graph_;
  QList<QStringList> cycles_;
  QByteArray svg_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_USES_GRAPH_PANE_H_
