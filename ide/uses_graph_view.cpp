#include "ide/uses_graph_view.h"

#include <QGraphicsScene>
#include <QGraphicsSvgItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSvgRenderer>
#include <QWheelEvent>

namespace tarnwick {

TUsesGraphView::TUsesGraphView(QWidget* parent)
    : QGraphicsView(new QGraphicsScene(), parent) {
  setObjectName("UsesGraphView");
  scene()->setParent(this);
  setDragMode(QGraphicsView::ScrollHandDrag);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  setBackgroundBrush(Qt::white);  // Graphviz draws black on white
}

TUsesGraphView::~TUsesGraphView() { Clear(); }

void TUsesGraphView::Clear() {
  scene()->clear();
  item_ = nullptr;
  delete renderer_;
  renderer_ = nullptr;
  graph_ = TUsesGraph();
}

bool TUsesGraphView::Show(const QByteArray& svg, const TUsesGraph& graph) {
  Clear();
  auto* renderer = new QSvgRenderer(svg);
  if (!renderer->isValid()) {
    delete renderer;
    return false;
  }
  renderer_ = renderer;
  item_ = new QGraphicsSvgItem();
  item_->setSharedRenderer(renderer_);
  scene()->addItem(item_);
  scene()->setSceneRect(item_->boundingRect());
  graph_ = graph;
  FitAll();
  return true;
}

QRectF TUsesGraphView::UnitRect(int index) const {
  if (!renderer_ || index < 0 ||
      static_cast<size_t>(index) >= graph_.units.size()) {
    return {};
  }
  const QString id = TUsesGraph::ElementId(index);
  if (!renderer_->elementExists(id)) return {};
  const QRectF in_picture = renderer_->transformForElement(id).mapRect(
      renderer_->boundsOnElement(id));
  // The picture's view box is drawn onto the item's default size.
  const QRectF box = renderer_->viewBoxF();
  const QSizeF size = item_->boundingRect().size();
  if (box.width() <= 0 || box.height() <= 0) return {};
  const double sx = size.width() / box.width();
  const double sy = size.height() / box.height();
  const QRectF in_item((in_picture.left() - box.left()) * sx,
                       (in_picture.top() - box.top()) * sy,
                       in_picture.width() * sx, in_picture.height() * sy);
  return item_->mapRectToScene(in_item);
}

int TUsesGraphView::UnitAt(const QPointF& scene_point) const {
  for (size_t i = 0; i < graph_.units.size(); ++i) {
    if (UnitRect(static_cast<int>(i)).contains(scene_point)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void TUsesGraphView::ZoomBy(double factor) {
  const double scale = transform().m11() * factor;
  if (scale < 0.05 || scale > 20) return;
  this->scale(factor, factor);
}

void TUsesGraphView::FitAll() {
  if (!item_) return;
  resetTransform();
  fitInView(item_, Qt::KeepAspectRatio);
  // A small graph is shown at its own size, not blown up.
  if (transform().m11() > 1) resetTransform();
}

void TUsesGraphView::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) return;
  ZoomBy(steps > 0 ? 1.25 : 0.8);
  event->accept();
}

void TUsesGraphView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomBy(1.25);
      return;
    case Qt::Key_Minus:
      ZoomBy(0.8);
      return;
    case Qt::Key_0:
      FitAll();
      return;
    default:
      QGraphicsView::keyPressEvent(event);
  }
}

void TUsesGraphView::mousePressEvent(QMouseEvent* event) {
  pressed_at_ = event->pos();
  QGraphicsView::mousePressEvent(event);
}

void TUsesGraphView::mouseReleaseEvent(QMouseEvent* event) {
  QGraphicsView::mouseReleaseEvent(event);
  // A drag pans; only a click opens.
  if ((event->pos() - pressed_at_).manhattanLength() > 4) return;
  const int unit = UnitAt(mapToScene(event->pos()));
  if (unit < 0 || !OnOpen) return;
  const QString& path = graph_.units[unit].path;
  if (!path.isEmpty()) OnOpen(path);
}

}  // namespace tarnwick
