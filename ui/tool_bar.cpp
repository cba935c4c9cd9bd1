/*
 * The bar lines up its direct TToolButton children from left to right inside the margins from
 * Edges(), fixes its own height from sizeHint, and paints etched lines on the sides that have an
 * edge. Setters that change geometry call ArrangeButtons. Setters that change only looks call
 * RepaintButtons, which repaints the bar and every button, because buttons read Flat and the image
 * lists from the bar when they paint.
 */
#include "ui/tool_bar.h"

#include <QPainter>
#include <QStringList>

#include "ui/tool_button.h"

namespace tarnwick {

TToolBar::TToolBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TToolBar::SetFlat(bool flat) {
  flat_ = flat;
  RepaintButtons();
}

void TToolBar::SetButtonHeight(int height) {
  button_height_ = height;
  ArrangeButtons();
}

QString TToolBar::EdgeBordersText() const {
  QStringList edges;
  if (edge_left_) edges << "ebLeft";
  if (edge_top_) edges << "ebTop";
  if (edge_right_) edges << "ebRight";
  if (edge_bottom_) edges << "ebBottom";
  return edges.join(',');
}

void TToolBar::SetEdgeBordersText(const QString& edges) {
  // Trace for "ebBottom, ebLeft": the split gives "ebBottom" and " ebLeft", trimming lets both
  // match, and EdgeBordersText reads them back as "ebLeft,ebBottom". An empty string clears every
  // edge.
  const QStringList names = edges.split(',', Qt::SkipEmptyParts);
  auto has = [&](const char* name) {
    for (const QString& n : names) {
      if (n.trimmed() == QLatin1String(name)) return true;
    }
    return false;
  };
  edge_left_ = has("ebLeft");
  edge_top_ = has("ebTop");
  edge_right_ = has("ebRight");
  edge_bottom_ = has("ebBottom");
  ArrangeButtons();
}

QMargins TToolBar::Edges() const {
  return QMargins(edge_left_ ? kEdgeWidth : 0, edge_top_ ? kEdgeWidth : 0,
                  edge_right_ ? kEdgeWidth : 0, edge_bottom_ ? kEdgeWidth : 0);
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  RepaintButtons();
}

void TToolBar::SetHotImages(TImageList* images) {
  hot_images_ = images;
  RepaintButtons();
}

void TToolBar::RepaintButtons() {
  update();
  for (TToolButton* button :
       findChildren<TToolButton*>(Qt::FindDirectChildrenOnly)) {
    button->update();
  }
}

void TToolBar::ArrangeButtons() {
  const QMargins edges = Edges();
  int x = edges.left();
  // Children keep their creation order, which is the buttons' order.
  for (TToolButton* button :
       findChildren<TToolButton*>(Qt::FindDirectChildrenOnly)) {
    // Each button keeps its own width but takes the bar's button height, so an 8-wide separator
    // stays 8 wide.
    button->setGeometry(x, edges.top(), button->width(), button_height_);
    x += button->width();
  }
  // With all four edges and a button height of 22, the bar becomes 22 + 2 + 2 = 26 pixels high,
  // whatever height it was resized to.
  setFixedHeight(sizeHint().height());
  update();
}

QSize TToolBar::sizeHint() const {
  const QMargins edges = Edges();
  int width = edges.left() + edges.right();
  for (const TToolButton* button :
       findChildren<TToolButton*>(Qt::FindDirectChildrenOnly)) {
    width += button->width();
  }
  return QSize(width, button_height_ + edges.top() + edges.bottom());
}

void TToolBar::showEvent(QShowEvent* event) {
  ArrangeButtons();
  QWidget::showEvent(event);
}

void TToolBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The edges span the bar's full width and height, so they are redrawn at the new size.
  update();
}

void TToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const int w = width();
  const int h = height();
  // Etched: a shadow line, then a light line, on each side with an edge.
  if (edge_top_) {
    painter.fillRect(0, 0, w, 1, shadow);
    painter.fillRect(0, 1, w, 1, light);
  }
  if (edge_bottom_) {
    painter.fillRect(0, h - 2, w, 1, shadow);
    painter.fillRect(0, h - 1, w, 1, light);
  }
  if (edge_left_) {
    painter.fillRect(0, 0, 1, h, shadow);
    // The left light line starts below the top shadow and stops above the bottom edge's two lines,
    // so it does not paint over the bottom shadow.
    painter.fillRect(1, edge_top_ ? 1 : 0, 1,
                     h - (edge_top_ ? 1 : 0) - (edge_bottom_ ? 2 : 0), light);
  }
  if (edge_right_) {
    painter.fillRect(w - 2, 0, 1, h - (edge_bottom_ ? 1 : 0), shadow);
    painter.fillRect(w - 1, 0, 1, h, light);
  }
}

}  // namespace tarnwick
