// The drawn uses graph: the SVG picture Graphviz made of ToDot's text, in a
// view that zooms (wheel, +, -, 0 to fit) and pans (drag). A click on a
// unit asks for its file to be opened. Owned by the uses graph pane.
#ifndef TARNWICK_IDE_USES_GRAPH_VIEW_H_
#define TARNWICK_IDE_USES_GRAPH_VIEW_H_

#include <QGraphicsView>
#include <QPoint>
#include <functional>

#include "ide/uses_graph.h"

class QGraphicsSvgItem;
class QSvgRenderer;

namespace tarnwick {

class TUsesGraphView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit TUsesGraphView(QWidget* parent = nullptr);
  ~TUsesGraphView() override;

  // Shows `svg`, drawn from `graph`; false when it is no SVG picture.
  bool Show(const QByteArray& svg, const TUsesGraph& graph);
  void Clear();
  bool Empty() const { return item_ == nullptr; }

  // The unit drawn at `scene_point`, as its index in the graph; -1 for
  // none.
  int UnitAt(const QPointF& scene_point) const;
  // Where the unit at `index` is drawn, in scene coordinates.
  QRectF UnitRect(int index) const;
  void ZoomBy(double factor);
  void FitAll();

  // Asked to open the unit's file (its host path).
  std::function<void(const QString&)> OnOpen;

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSvgRenderer* renderer_ = nullptr;
  QGraphicsSvgItem* item_ = nullptr;
  TUsesGraph graph_;
  QPoint pressed_at_;
};

}  // namespace tarnwick

#endif  // TARNWICK_IDE_USES_GRAPH_VIEW_H_
